// A small UI Automation client, run beside the program under Wine, reading its windows as a
// Windows screen reader meets them. One command a run; each prints lines that the check reads:
//   uia_client window CAPTION   the window of that caption: name, class, control type, focus
//   uia_client tree CAPTION     its whole tree, one element a line, indented by depth
//   uia_client events CAPTION SECONDS
//                               the focus changes and the selections reported in that window
//                               for so many seconds
//   uia_client ways CAPTION     each way a client has into the tree and to the patterns, and what
//                               each does (the window's first child, its children, COM's walker,
//                               the Invoke and SelectionItem patterns)
// An element's line: its control type, «name», and what else holds of it: "disabled", "focused";
// an event's: what it was, the element's control type and «name», and its parent's.
//
// Debian 12's mingw-w64 declares few of UI Automation's client calls (and its
// uiautomationcoreapi.h does not compile as C++), and has no import library for them: the calls
// and the COM interfaces used are declared here, by Microsoft's documented layout, and the calls
// are looked up in uiautomationcore.dll at run time, so that a Wine without one says so.

#include <windows.h>

#include <ole2.h>
#include <oleauto.h>
#include <uiautomationclient.h>
#include <uiautomationcore.h>

#include <cstdio>
#include <cstdlib>
#include <string>

// The COM client's interfaces, as far as they are called here; the methods not called hold
// their places in the tables. (Outside the anonymous namespace: there the compiler, seeing no
// class that implements them, would take every call of theirs for one that cannot happen.)
// clang-format off
#define UNUSED(n) virtual HRESULT STDMETHODCALLTYPE unused##n() = 0
struct IElement : IUnknown {
    UNUSED(1); UNUSED(2); UNUSED(3); UNUSED(4); UNUSED(5); UNUSED(6); UNUSED(7);
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPropertyValue(PROPERTYID, VARIANT *) = 0;
    UNUSED(9); UNUSED(10); UNUSED(11); UNUSED(12); UNUSED(13);
    virtual HRESULT STDMETHODCALLTYPE GetCurrentPattern(PATTERNID, IUnknown **) = 0;
};
struct ITreeWalker : IUnknown {
    UNUSED(1);
    virtual HRESULT STDMETHODCALLTYPE GetFirstChildElement(IElement *, IElement **) = 0;
};
struct IAutomation : IUnknown {
    UNUSED(1); UNUSED(2); UNUSED(3);
    virtual HRESULT STDMETHODCALLTYPE ElementFromHandle(HWND, IElement **) = 0;
    UNUSED(5); UNUSED(6); UNUSED(7); UNUSED(8); UNUSED(9); UNUSED(10);
    virtual HRESULT STDMETHODCALLTYPE CreateTreeWalker(IUnknown *, ITreeWalker **) = 0;
    UNUSED(12); UNUSED(13);
    virtual HRESULT STDMETHODCALLTYPE get_RawViewWalker(ITreeWalker **) = 0;
    UNUSED(15); UNUSED(16); UNUSED(17); UNUSED(18);
    virtual HRESULT STDMETHODCALLTYPE CreateTrueCondition(IUnknown **) = 0;
};
#undef UNUSED
// clang-format on

namespace {

DECLARE_HANDLE(HUIANODE);
DECLARE_HANDLE(HUIAEVENT);

enum { ConditionType_True = 0 };
enum { TreeScope_Element = 1, TreeScope_Subtree = 7 };
enum { AutomationElementMode_Full = 1 };
constexpr EVENTID focusChangedEvent = 20005;
constexpr EVENTID elementSelectedEvent = 20012;

struct UiaCondition
{
    int ConditionType;
};
struct UiaCacheRequest
{
    UiaCondition *pViewCondition;
    int Scope;
    PROPERTYID *pProperties;
    int cProperties;
    PATTERNID *pPatterns;
    int cPatterns;
    int automationElementMode;
};
struct UiaFindParams
{
    int MaxDepth;
    BOOL FindFirst;
    BOOL ExcludeRoot;
    UiaCondition *pFindCondition;
};
struct UiaEventArgs
{
    int Type;
    int EventId;
};
using UiaEventCallback = void WINAPI(UiaEventArgs *, SAFEARRAY *, BSTR);

// The calls, looked up once.
struct Uia
{
    HRESULT(WINAPI *nodeFromHandle)(HWND, HUIANODE *);
    BOOL(WINAPI *nodeRelease)(HUIANODE);
    HRESULT(WINAPI *getPropertyValue)(HUIANODE, PROPERTYID, VARIANT *);
    HRESULT(WINAPI *navigate)
    (HUIANODE, int, UiaCondition *, UiaCacheRequest *, SAFEARRAY **, BSTR *);
    HRESULT(WINAPI *find)
    (HUIANODE, UiaFindParams *, UiaCacheRequest *, SAFEARRAY **, SAFEARRAY **, SAFEARRAY **);
    HRESULT(WINAPI *nodeFromVariant)(VARIANT *, HUIANODE *);
    HRESULT(WINAPI *addEvent)
    (HUIANODE, EVENTID, UiaEventCallback *, int, PROPERTYID *, int, UiaCacheRequest *, HUIAEVENT *);
};
Uia uia;
UiaCondition trueCondition{ConditionType_True};
UiaCacheRequest elementOnly{
    &trueCondition, TreeScope_Element, nullptr, 0, nullptr, 0, AutomationElementMode_Full};

template <typename Function> void lookUp(HMODULE library, const char *name, Function &function)
{
    function = reinterpret_cast<Function>(reinterpret_cast<void *>(GetProcAddress(library, name)));
    if (!function) {
        std::printf("no %s in uiautomationcore.dll\n", name);
        std::exit(2);
    }
}

std::string utf8(const wchar_t *text)
{
    if (!text)
        return {};
    std::string bytes(WideCharToMultiByte(CP_UTF8, 0, text, -1, nullptr, 0, nullptr, nullptr),
                      '\0');
    WideCharToMultiByte(CP_UTF8, 0, text, -1, bytes.data(), int(bytes.size()), nullptr, nullptr);
    bytes.pop_back();
    return bytes;
}

const char *controlTypeName(int type)
{
    switch (type) {
    case 50000:
        return "button";
    case 50010:
        return "menu-bar";
    case 50011:
        return "menu-item";
    case 50013:
        return "radio-button";
    case 50020:
        return "text";
    case 50026:
        return "group";
    case 50032:
        return "window";
    case 50033:
        return "pane";
    default:
        return nullptr;
    }
}

VARIANT property(HUIANODE node, PROPERTYID id)
{
    VARIANT value;
    VariantInit(&value);
    if (FAILED(uia.getPropertyValue(node, id, &value)))
        VariantInit(&value);
    return value;
}

bool flag(HUIANODE node, PROPERTYID id)
{
    const VARIANT value = property(node, id);
    return value.vt == VT_BOOL && value.boolVal;
}

std::string text(HUIANODE node, PROPERTYID id)
{
    VARIANT value = property(node, id);
    std::string result = value.vt == VT_BSTR ? utf8(value.bstrVal) : std::string();
    VariantClear(&value);
    return result;
}

// What an element is: its control type and «name».
std::string identity(HUIANODE node)
{
    const VARIANT type = property(node, UIA_ControlTypePropertyId);
    const char *name = type.vt == VT_I4 ? controlTypeName(type.lVal) : nullptr;
    std::string result = name ? name : "type-" + std::to_string(type.vt == VT_I4 ? type.lVal : 0);
    return result + " «" + text(node, UIA_NamePropertyId) + "»";
}

std::string line(HUIANODE node)
{
    std::string result = identity(node);
    if (!flag(node, UIA_IsEnabledPropertyId))
        result += " disabled";
    if (flag(node, UIA_HasKeyboardFocusPropertyId))
        result += " focused";
    return result;
}

// The first node of what a navigation or a search hands back, or none.
HUIANODE nodeAt(SAFEARRAY *data, LONG row)
{
    if (!data)
        return nullptr;
    LONG index[2] = {row, 0};
    VARIANT value;
    VariantInit(&value);
    HUIANODE node = nullptr;
    if (SUCCEEDED(SafeArrayGetElement(data, index, &value)))
        uia.nodeFromVariant(&value, &node);
    return node;
}

HUIANODE step(HUIANODE from, NavigateDirection direction)
{
    SAFEARRAY *data = nullptr;
    BSTR tree = nullptr;
    if (FAILED(uia.navigate(from, direction, &trueCondition, &elementOnly, &data, &tree)))
        return nullptr;
    SysFreeString(tree);
    HUIANODE node = nodeAt(data, 0);
    SafeArrayDestroy(data);
    return node;
}

void printTree(HUIANODE node, int depth)
{
    std::printf("%s%s\n", std::string(2 * depth, ' ').c_str(), line(node).c_str());
    for (HUIANODE child = step(node, NavigateDirection_FirstChild); child;) {
        printTree(child, depth + 1);
        HUIANODE next = step(child, NavigateDirection_NextSibling);
        uia.nodeRelease(child);
        child = next;
    }
}

HUIANODE windowNode(const std::wstring &title)
{
    HWND window = nullptr;
    for (int tries = 0; !window && tries < 100; ++tries) {
        window = FindWindowW(nullptr, title.c_str());
        if (!window)
            Sleep(100);
    }
    HUIANODE node = nullptr;
    if (!window || FAILED(uia.nodeFromHandle(window, &node)) || !node) {
        std::printf("no window «%s» for UI Automation\n", utf8(title.c_str()).c_str());
        std::exit(1);
    }
    return node;
}

void WINAPI reportEvent(UiaEventArgs *event, SAFEARRAY *data, BSTR)
{
    HUIANODE node = nodeAt(data, 0);
    if (!node)
        return;
    HUIANODE parent = step(node, NavigateDirection_Parent);
    // Where it is now, not what holds of it now: the focus may have moved on meanwhile.
    std::printf("%s: %s in %s\n", event->EventId == focusChangedEvent ? "focus" : "selected",
                identity(node).c_str(), parent ? identity(parent).c_str() : "nothing");
    if (parent)
        uia.nodeRelease(parent);
    uia.nodeRelease(node);
}

int listen(const std::wstring &caption, int seconds)
{
    HUIANODE root = windowNode(caption);
    for (EVENTID id : {focusChangedEvent, elementSelectedEvent}) {
        HUIAEVENT event = nullptr;
        const HRESULT result = uia.addEvent(root, id, reportEvent, TreeScope_Subtree, nullptr, 0,
                                            &elementOnly, &event);
        std::printf("listening for %s: %s\n", id == focusChangedEvent ? "focus" : "selections",
                    SUCCEEDED(result) ? "yes" : "refused");
    }
    Sleep(DWORD(seconds) * 1000);
    return 0;
}

const CLSID automationClass = {
    0xff48dba4, 0x60ef, 0x4201, {0xaa, 0x87, 0x54, 0x10, 0x3e, 0xef, 0x59, 0x4e}};
const IID automationInterface = {
    0x30cbe57d, 0xd9d0, 0x452a, {0xab, 0x13, 0x7a, 0xc5, 0xac, 0x48, 0x25, 0xee}};

std::string comName(IElement *element)
{
    VARIANT value;
    VariantInit(&value);
    element->GetCurrentPropertyValue(UIA_NamePropertyId, &value);
    std::string name =
        value.vt == VT_BSTR ? utf8(value.bstrVal) : "no name, type " + std::to_string(value.vt);
    VariantClear(&value);
    return "«" + name + "»";
}

// Each way in, and what it gave.
int tryWays(const std::wstring &caption)
{
    HUIANODE window = windowNode(caption);
    std::printf("UiaNodeFromHandle: %s\n", line(window).c_str());
    // Where the program's side never answers, the client is not held with it.
    struct Navigation
    {
        HUIANODE from, to;
    } first{window, nullptr};
    HANDLE thread = CreateThread(
        nullptr, 0,
        [](void *data) -> DWORD {
            auto *navigation = static_cast<Navigation *>(data);
            navigation->to = step(navigation->from, NavigateDirection_FirstChild);
            return 0;
        },
        &first, 0, nullptr);
    if (WaitForSingleObject(thread, 10000) == WAIT_TIMEOUT) {
        std::printf("UiaNavigate to the first child: no answer within 10 s\n");
        return 0;
    }
    std::printf("UiaNavigate to the first child: %s\n",
                first.to ? line(first.to).c_str() : "nothing");

    UiaFindParams children{1, FALSE, TRUE, &trueCondition};
    SAFEARRAY *data = nullptr, *offsets = nullptr, *trees = nullptr;
    const HRESULT found = uia.find(window, &children, &elementOnly, &data, &offsets, &trees);
    LONG last = -1;
    if (data)
        SafeArrayGetUBound(data, 1, &last);
    std::printf("UiaFind, the children's scope: %ld element(s), result %#lx\n", last + 1, found);

    IAutomation *automation = nullptr;
    HRESULT result = CoCreateInstance(automationClass, nullptr, CLSCTX_INPROC_SERVER,
                                      automationInterface, reinterpret_cast<void **>(&automation));
    std::printf("CUIAutomation: %s (%#lx)\n", SUCCEEDED(result) ? "made" : "not made", result);
    if (FAILED(result))
        return 0;
    IElement *element = nullptr;
    ITreeWalker *walker = nullptr;
    result = automation->ElementFromHandle(FindWindowW(nullptr, caption.c_str()), &element);
    std::printf("CUIAutomation's element of the window: %s (%#lx)\n",
                element ? comName(element).c_str() : "none", result);
    result = automation->get_RawViewWalker(&walker);
    std::printf("CUIAutomation's raw-view walker: %s (%#lx)\n", walker ? "given" : "none", result);
    if (!walker) {
        IUnknown *condition = nullptr;
        automation->CreateTrueCondition(&condition);
        result = condition ? automation->CreateTreeWalker(condition, &walker) : E_FAIL;
        std::printf("CUIAutomation's walker of a true condition: %s (%#lx)\n",
                    walker ? "given" : "none", result);
    }
    if (!element || !walker)
        return 0;
    IElement *child = nullptr;
    walker->GetFirstChildElement(element, &child);
    std::printf("the walker's first child: %s\n", child ? comName(child).c_str() : "nothing");
    // Wine's COM client reads no property of its elements: the patterns are asked of the
    // window's first child, whatever it is.
    for (PATTERNID pattern : {UIA_InvokePatternId, UIA_SelectionItemPatternId}) {
        IUnknown *provider = nullptr;
        result = child ? child->GetCurrentPattern(pattern, &provider) : E_FAIL;
        std::printf("the %s pattern of the first child: %s (%#lx)\n",
                    pattern == UIA_InvokePatternId ? "Invoke" : "SelectionItem",
                    provider ? "given" : "not given", result);
    }
    return 0;
}

} // namespace

int main()
{
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    // The caption in its own characters, whatever the console's code page.
    int argc = 0;
    wchar_t **argv = CommandLineToArgvW(GetCommandLineW(), &argc);
    if (argc != 3 && !(argc == 4 && argv[1] == std::wstring(L"events"))) {
        std::printf(
            "usage: uia_client window|tree|ways CAPTION, or uia_client events CAPTION SECONDS\n");
        return 2;
    }
    CoInitializeEx(nullptr, COINIT_MULTITHREADED);
    HMODULE library = LoadLibraryW(L"uiautomationcore.dll");
    if (!library) {
        std::printf("no uiautomationcore.dll\n");
        return 2;
    }
    lookUp(library, "UiaNodeFromHandle", uia.nodeFromHandle);
    lookUp(library, "UiaNodeRelease", uia.nodeRelease);
    lookUp(library, "UiaGetPropertyValue", uia.getPropertyValue);
    lookUp(library, "UiaNavigate", uia.navigate);
    lookUp(library, "UiaFind", uia.find);
    lookUp(library, "UiaHUiaNodeFromVariant", uia.nodeFromVariant);
    lookUp(library, "UiaAddEvent", uia.addEvent);

    const std::wstring command = argv[1];
    if (command == L"events")
        return listen(argv[2], _wtoi(argv[3]));
    if (command == L"ways")
        return tryWays(argv[2]);
    HUIANODE window = windowNode(argv[2]);
    if (command == L"window") {
        std::printf("%s class %s\n", line(window).c_str(),
                    text(window, UIA_ClassNamePropertyId).c_str());
        return 0;
    }
    if (command == L"tree") {
        printTree(window, 0);
        return 0;
    }
    std::printf("unknown command %s\n", utf8(argv[1]).c_str());
    return 2;
}
