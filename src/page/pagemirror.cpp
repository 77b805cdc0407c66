#include "pagemirror.h"

#include "accessibility/modalaccessibility.h"
#include "browserpage.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <emscripten/bind.h>

#include <algorithm>
#include <optional>
#include <string>
#include <utility>

using emscripten::val;

namespace {

using Element = PageMirror::Element;

PageMirror *pageMirror = nullptr;

void takePageEvent(val event)
{
    if (pageMirror)
        pageMirror->pageEvent(event);
}

// Seen by a screen reader, not by the eye; a display of none would hide it from both.
const char *const hidden = "position: absolute; left: 0; top: 0; width: 1px; height: 1px; "
                           "margin: -1px; padding: 0; border: 0; overflow: hidden; "
                           "clip-path: inset(50%); white-space: nowrap;";

const char *const idPrefix = "mirrored-";

// The frame's close box, named as a desktop's title bar names it.
const char *const closeBoxName = "Закрыть";

// What a widget is in the mirror.
enum class Kind { Held, Window, Text, Picture, Group, Option, Button, MenuBar, Command };

Kind kindOf(const QAccessibleInterface *node)
{
    switch (node->role()) {
    case QAccessible::Window:
    case QAccessible::Dialog:
    case QAccessible::AlertMessage:
        return Kind::Window;
    case QAccessible::StaticText:
        return Kind::Text;
    case QAccessible::Graphic:
        return Kind::Picture;
    case QAccessible::Grouping:
        return Kind::Group;
    case QAccessible::RadioButton:
        return Kind::Option;
    case QAccessible::Button:
        return Kind::Button;
    case QAccessible::MenuBar:
        return Kind::MenuBar;
    case QAccessible::MenuItem:
        return Kind::Command;
    default:
        return Kind::Held;
    }
}

const char *tagOf(Kind kind)
{
    switch (kind) {
    case Kind::Window:
        return "section";
    case Kind::Text:
        return "p";
    case Kind::Option:
    case Kind::Button:
    case Kind::Command:
        return "button";
    default:
        return "div";
    }
}

bool holdsOptions(QAccessibleInterface *group)
{
    for (int i = 0; i < group->childCount(); ++i) {
        const QAccessibleInterface *item = group->child(i);
        if (item && item->role() == QAccessible::RadioButton)
            return true;
    }
    return false;
}

std::optional<std::string> roleOf(Kind kind, QAccessibleInterface *node)
{
    const auto *widget = qobject_cast<const QWidget *>(node->object());
    switch (kind) {
    case Kind::Window:
        if (node->role() == QAccessible::AlertMessage)
            return "alertdialog";
        return widget && widget->isModal() ? "dialog" : "region";
    case Kind::Text:
        if (node->object()->property("live").toBool())
            return "status";
        return std::nullopt;
    case Kind::Picture:
        return "img";
    case Kind::Group:
        return holdsOptions(node) ? "radiogroup" : "group";
    case Kind::Option:
        return "radio";
    case Kind::MenuBar:
        return "menubar";
    case Kind::Command:
        return "menuitem";
    default:
        return std::nullopt;
    }
}

std::optional<std::string> given(const QString &text)
{
    if (text.isEmpty())
        return std::nullopt;
    return text.toStdString();
}

// An attribute that is there or not; one that says "true" or is left out.
std::optional<std::string> flag(bool set)
{
    if (set)
        return "";
    return std::nullopt;
}

std::optional<std::string> truth(bool set)
{
    if (set)
        return "true";
    return std::nullopt;
}

// Each change is made only where something changed: a screen reader may read out a change that
// changes nothing.
void setAttribute(Element &element, const char *name, const std::optional<std::string> &value)
{
    const auto written = element.attributes.find(name);
    if (value && (written == element.attributes.end() || written->second != *value)) {
        element.node.call<void>("setAttribute", std::string(name), *value);
        element.attributes[name] = *value;
    } else if (!value && written != element.attributes.end()) {
        element.node.call<void>("removeAttribute", std::string(name));
        element.attributes.erase(written);
    }
}

void setText(Element &element, const std::string &text)
{
    if (element.text != text) {
        element.node.set("textContent", text);
        element.text = text;
    }
}

// Whether each line of a text is one of the texts shown inside a node.
bool shownWithin(QAccessibleInterface *node, const QString &text)
{
    QStringList shown;
    std::vector<QAccessibleInterface *> inside{node};
    while (!inside.empty()) {
        QAccessibleInterface *next = inside.back();
        inside.pop_back();
        if (next->role() == QAccessible::StaticText)
            shown.append(next->text(QAccessible::Name));
        for (int i = 0; i < next->childCount(); ++i) {
            if (QAccessibleInterface *child = next->child(i))
                inside.push_back(child);
        }
    }
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    return std::all_of(lines.begin(), lines.end(),
                       [&](const QString &line) { return shown.contains(line); });
}

std::optional<std::string> descriptionOf(Kind kind, QAccessibleInterface *node)
{
    const QString description = node->text(QAccessible::Description);
    // A dialog whose description is its own text would be read twice as it opens: the page's
    // screen readers read a dialog's text themselves.
    const auto *window = qobject_cast<const QWidget *>(node->object());
    if (kind == Kind::Window && window && window->isModal() &&
        node->role() != QAccessible::AlertMessage && shownWithin(node, description))
        return std::nullopt;
    return given(description);
}

void describe(Element &element, Kind kind, QAccessibleInterface *node)
{
    const QAccessible::State state = node->state();
    const std::optional<std::string> name = given(node->text(QAccessible::Name));
    setAttribute(element, "role", roleOf(kind, node));
    setAttribute(element, "aria-description", descriptionOf(kind, node));
    switch (kind) {
    case Kind::Window: {
        const auto *window = qobject_cast<const QWidget *>(node->object());
        setAttribute(element, "aria-label", name);
        setAttribute(element, "aria-modal", truth(window && window->isModal()));
        setAttribute(element, "inert", flag(window && !takesInput(window)));
        setAttribute(element, "tabindex", "-1");
        // The frame is the page platform's, out of the accessible tree: a dialog's close box is
        // the mirror's own button (a message box has its buttons).
        if (element.closeBox.isNull() && roleOf(kind, node) == "dialog") {
            element.closeBox = val::global("document").call<val>("createElement", val("button"));
            element.closeBox.call<void>("setAttribute", val("type"), val("button"));
            element.closeBox.call<void>("setAttribute", val("tabindex"), val("-1"));
            element.closeBox.set("textContent", std::string(closeBoxName));
            element.node.call<void>("append", element.closeBox);
        }
        break;
    }
    case Kind::Text:
        setText(element, name.value_or(std::string()));
        break;
    case Kind::Picture:
    case Kind::MenuBar:
        setAttribute(element, "aria-label", name);
        break;
    case Kind::Group:
        setAttribute(element, "aria-label", name);
        setAttribute(element, "aria-disabled", truth(state.disabled));
        break;
    case Kind::Option:
        setAttribute(element, "aria-checked", state.checked ? "true" : "false");
        [[fallthrough]];
    case Kind::Button:
    case Kind::Command:
        setAttribute(element, "type", "button");
        // Out of the page's tab order: Tab in the mirror goes to Qt, which moves the page's focus.
        setAttribute(element, "tabindex", "-1");
        setAttribute(element, "disabled", flag(state.disabled));
        setText(element, name.value_or(std::string()));
        break;
    case Kind::Held:
        break;
    }
}

val created(Kind kind, QAccessible::Id id)
{
    val element = val::global("document").call<val>("createElement", val(tagOf(kind)));
    element.set("id", idPrefix + std::to_string(id));
    return element;
}

// The widget a mirrored node is, or the one that holds it (a menu bar its commands).
const QWidget *widgetOf(QAccessibleInterface *node)
{
    for (; node; node = node->parent()) {
        if (const auto *widget = qobject_cast<const QWidget *>(node->object()))
            return widget;
    }
    return nullptr;
}

// Where Qt's keys go: the focused widget, or the active window where no widget has the focus. A
// modal window just shown has them already: Qt makes it active a moment later, and a key pressed
// in that moment is the new window's, not one for what it covers.
QWidget *keyboardWidget()
{
    QWidget *keyboard = QApplication::focusWidget();
    if (!keyboard)
        keyboard = QApplication::activeWindow();
    QWidget *modal = QApplication::activeModalWidget();
    if (modal && keyboard && !takesInput(keyboard))
        return modal->focusWidget() ? modal->focusWidget() : modal;
    return keyboard;
}

// The keys passed on to Qt by the names the page gives them, Tab with Shift as Qt's Backtab.
struct PassedKey
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};

std::optional<PassedKey> passedKey(const val &event)
{
    if (event["ctrlKey"].as<bool>() || event["altKey"].as<bool>() || event["metaKey"].as<bool>())
        return std::nullopt;
    const std::string name = event["key"].as<std::string>();
    if (name.size() == 1 && name[0] >= '0' && name[0] <= '9')
        return PassedKey{Qt::Key_0 + (name[0] - '0'), {}, QString::fromStdString(name)};
    if (name == "Tab" && event["shiftKey"].as<bool>())
        return PassedKey{Qt::Key_Backtab, Qt::ShiftModifier, {}};
    static const std::pair<const char *, Qt::Key> named[] = {
        {"Tab", Qt::Key_Tab},          {"Escape", Qt::Key_Escape}, {"ArrowLeft", Qt::Key_Left},
        {"ArrowRight", Qt::Key_Right}, {"ArrowUp", Qt::Key_Up},    {"ArrowDown", Qt::Key_Down}};
    for (const auto &[page, qt] : named) {
        if (name == page)
            return PassedKey{qt, {}, {}};
    }
    return std::nullopt;
}

} // namespace

EMSCRIPTEN_BINDINGS(bottle_page_mirror)
{
    emscripten::function("bottleMirrorEvent", &takePageEvent);
}

PageMirror::PageMirror(QObject *parent)
    : QObject(parent), m_root(val::global("document").call<val>("createElement", val("div"))),
      m_announcer(val::global("document").call<val>("createElement", val("div")))
{
    pageMirror = this;
    m_root.node.call<void>("setAttribute", val("style"), val(hidden));
    val document = val::global("document");
    // First in the page's reading order, before the canvas a screen reader can make nothing of.
    document["body"].call<void>("insertBefore", m_root.node, document["body"]["firstChild"]);
    // Beside the windows, which the mirror arranges as the program shows them.
    m_announcer.set("id", "announcement");
    m_announcer.call<void>("setAttribute", val("style"), val(hidden));
    m_announcer.call<void>("setAttribute", val("aria-live"), val("polite"));
    m_announcer.call<void>("setAttribute", val("aria-atomic"), val("true"));
    document["body"].call<void>("insertBefore", m_announcer, m_root.node["nextSibling"]);
    const val listener = val::module_property("bottleMirrorEvent");
    m_root.node.call<void>("addEventListener", val("click"), listener);
    m_root.node.call<void>("addEventListener", val("keydown"), listener);
    document.call<void>("addEventListener", val("focusin"), listener, val(true));
    document.call<void>("addEventListener", val("webglcontextlost"), listener, val(true));

    m_update.setSingleShot(true);
    m_update.setInterval(0);
    connect(&m_update, &QTimer::timeout, this, &PageMirror::update);
    connect(qApp, &QApplication::focusChanged, this, &PageMirror::scheduleUpdate);
    qApp->installEventFilter(this);
}

PageMirror::~PageMirror()
{
    pageMirror = nullptr;
}

bool PageMirror::eventFilter(QObject *, QEvent *event)
{
    switch (event->type()) {
    case QEvent::Show:
    case QEvent::Hide:
    case QEvent::Paint:
    case QEvent::EnabledChange:
    case QEvent::WindowTitleChange:
    case QEvent::WindowActivate:
        scheduleUpdate();
        break;
    default:
        break;
    }
    return false;
}

void PageMirror::scheduleUpdate()
{
    if (!m_update.isActive())
        m_update.start();
}

void PageMirror::update()
{
    if (m_graphicsLost)
        return;
    Elements kept;
    std::vector<QAccessible::Id> windows;
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < application->childCount(); ++i)
        mirror(application->child(i), windows, kept);
    arrange(m_root, windows, kept);
    m_elements.swap(kept);
    followQtFocus();
    sayAnnouncement();
}

void PageMirror::announce(const QWidget *widget, const QString &text)
{
    if (!pageMirror || pageMirror->m_graphicsLost)
        return;
    // Decided once the page's focus has followed Qt's, where the choice may have moved it.
    pageMirror->m_announcing = widget;
    pageMirror->m_announcement = text;
    pageMirror->scheduleUpdate();
}

void PageMirror::sayAnnouncement()
{
    if (m_announcement.isEmpty())
        return;
    const QString text = std::exchange(m_announcement, QString());
    if (m_announcing && optionStateHeard(m_announcing))
        return;
    // A live region is read out when its text changes: the same words said again differ from the
    // last by a no-break space at the end, which a screen reader does not say.
    m_announcementMarked = !m_announcementMarked;
    const QString said = m_announcementMarked ? text + QChar(0x00a0) : text;
    m_announcer.set("textContent", said.toStdString());
}

// Whether the page's focus is on a checked option in a widget: a screen reader says the state of
// the option it is on as it changes.
bool PageMirror::optionStateHeard(const QWidget *widget) const
{
    const val focus = val::global("document")["activeElement"];
    if (focus.isNull() || !m_root.node.call<bool>("contains", focus))
        return false;
    QAccessibleInterface *node = mirrored(focus);
    const auto *option = node ? qobject_cast<const QWidget *>(node->object()) : nullptr;
    return option && node->role() == QAccessible::RadioButton && node->state().checked &&
           widget->isAncestorOf(option);
}

void PageMirror::mirror(QAccessibleInterface *node, std::vector<QAccessible::Id> &placed,
                        Elements &kept)
{
    if (!node || node->state().invisible)
        return;
    Kind kind = kindOf(node);
    // A picture that nobody has named is decoration.
    if (kind == Kind::Picture && node->text(QAccessible::Name).isEmpty())
        kind = Kind::Held;
    if (kind == Kind::Held) {
        for (int i = 0; i < node->childCount(); ++i)
            mirror(node->child(i), placed, kept);
        return;
    }
    const QAccessible::Id id = QAccessible::uniqueId(node);
    const auto known = m_elements.find(id);
    Element &element = known != m_elements.end()
                           ? kept.emplace(id, std::move(known->second)).first->second
                           : kept.emplace(id, Element(created(kind, id))).first->second;
    describe(element, kind, node);
    std::vector<QAccessible::Id> inner;
    for (int i = 0; i < node->childCount(); ++i)
        mirror(node->child(i), inner, kept);
    arrange(element, inner, kept);
    placed.push_back(id);
}

// The elements of what a parent holds put into it in order, where that is not what it held before:
// an element is moved only if it is not in its place already, as moving the element that has the
// page's focus would take the focus away. A close box stays after them.
void PageMirror::arrange(Element &parent, const std::vector<QAccessible::Id> &children,
                         const Elements &kept)
{
    if (children == parent.children)
        return;
    for (size_t position = 0; position < children.size(); ++position) {
        const val &element = kept.at(children[position]).node;
        const val there = parent.node["children"][position];
        if (!there.strictlyEquals(element))
            parent.node.call<void>("insertBefore", element,
                                   there.isUndefined() ? val::null() : there);
    }
    for (size_t position = children.size();
         position < parent.node["children"]["length"].as<size_t>();) {
        const val there = parent.node["children"][position];
        if (there.strictlyEquals(parent.closeBox))
            ++position;
        else
            there.call<void>("remove");
    }
    parent.children = children;
}

QAccessibleInterface *PageMirror::mirrored(const val &target) const
{
    const val element = target.call<val>("closest", std::string("[id^=") + idPrefix + "]");
    if (element.isNull())
        return nullptr;
    const std::string id = element["id"].as<std::string>().substr(std::string(idPrefix).size());
    return QAccessible::accessibleInterface(static_cast<QAccessible::Id>(std::stoul(id)));
}

// The nearest mirrored of the widget that has Qt's keyboard and those that hold it.
QAccessible::Id PageMirror::keyboardElement() const
{
    for (QAccessibleInterface *node = QAccessible::queryAccessibleInterface(keyboardWidget()); node;
         node = node->parent()) {
        const QAccessible::Id id = QAccessible::uniqueId(node);
        if (m_elements.count(id))
            return id;
    }
    return 0;
}

void PageMirror::followQtFocus()
{
    if (!m_pageFocusInMirror)
        return;
    // Only a move of Qt's focus moves the page's: where the page's focus was put on what Qt's
    // cannot follow to (a menu command), it stays there for the key pressed on it.
    const QAccessible::Id id = keyboardElement();
    if (!id || id == m_followedFocus)
        return;
    m_followedFocus = id;
    const val &element = m_elements.at(id).node;
    if (!element.strictlyEquals(val::global("document")["activeElement"]))
        element.call<void>("focus");
}

void PageMirror::followPageFocus(const val &target)
{
    m_pageFocusInMirror = m_root.node.call<bool>("contains", target);
    QAccessibleInterface *node = m_pageFocusInMirror ? mirrored(target) : nullptr;
    auto *widget = node ? qobject_cast<QWidget *>(node->object()) : nullptr;
    if (widget && takesInput(widget) && !widget->hasFocus()) {
        widget->activateWindow();
        if (!widget->isWindow())
            widget->setFocus(Qt::OtherFocusReason);
    }
    // Where Qt's focus is now is where the page's focus has been put.
    m_followedFocus = keyboardElement();
}

void PageMirror::activate(const val &target)
{
    const val control = target.call<val>("closest", val("button"));
    QAccessibleInterface *node = control.isNull() ? nullptr : mirrored(control);
    if (!node)
        return;
    const auto element = m_elements.find(QAccessible::uniqueId(node));
    if (element != m_elements.end() && control.strictlyEquals(element->second.closeBox)) {
        // As the frame's close box closes its window.
        auto *window = qobject_cast<QWidget *>(node->object());
        if (window && takesInput(window))
            window->close();
        return;
    }
    QAccessibleActionInterface *actions = node->actionInterface();
    if (!actions)
        return;
    // What is activated has the page's focus from then on, as what is clicked takes the focus, and
    // Qt's focus follows it where it can (to a rating, a button; not to a menu command). What a
    // modal window covers keeps neither.
    const QWidget *widget = widgetOf(node);
    if (widget && takesInput(widget))
        control.call<void>("focus");
    // The first action is the control's own: toggle, press.
    const QStringList names = actions->actionNames();
    if (!names.isEmpty())
        actions->doAction(names.first());
}

void PageMirror::passKeyOn(const val &event)
{
    const std::optional<PassedKey> passed = passedKey(event);
    QWidget *target = keyboardWidget();
    if (!passed || !target || !takesInput(target))
        return;
    // A Tab that leaves the program leaves it from its place in the page's order, the canvas', as
    // from the canvas: the browser's Tab goes on from there.
    if ((passed->key == Qt::Key_Tab || passed->key == Qt::Key_Backtab) &&
        BrowserPage::tabStep(passed->key == Qt::Key_Tab) == BrowserPage::TabStep::Out) {
        val::global("document").call<val>("querySelector", val("canvas")).call<void>("focus");
        return;
    }
    event.call<void>("preventDefault");
    QKeyEvent press(QEvent::KeyPress, passed->key, passed->modifiers, passed->text);
    QCoreApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, passed->key, passed->modifiers, passed->text);
    QCoreApplication::sendEvent(target, &release);
}

void PageMirror::pageEvent(const val &event)
{
    const std::string type = event["type"].as<std::string>();
    if (type == "webglcontextlost") {
        // The program cannot go on where it cannot draw, and the page says so: a screen reader
        // finds that, not windows that seem to work.
        m_graphicsLost = true;
        m_update.stop();
        m_root.node.call<void>("remove");
        m_announcer.call<void>("remove");
        return;
    }
    if (m_graphicsLost)
        return;
    if (type == "focusin") {
        // Qt's focus follows, and is mirrored once the program is idle, as any change of it is:
        // an update moves the page's focus itself, and is not to run again inside itself.
        followPageFocus(event["target"]);
        return;
    }
    if (type == "click") {
        activate(event["target"]);
        // Whoever activates a mirrored control is in the mirror, wherever the page's focus is.
        m_pageFocusInMirror = true;
    } else if (type == "keydown") {
        passKeyOn(event);
    } else {
        return;
    }
    // Brought up to date before the page's next event: a key pressed right after this one goes to
    // the control Qt's focus has moved to.
    m_update.stop();
    update();
}
