#include "browserpage.h"

#include "app/apptitle.h"
#include "pagemirror.h"
#include "widgets/screenplace.h"

#include <QApplication>
#include <QEvent>
#include <QFont>
#include <QScreen>
#include <QStyleHints>
#include <QWidget>
#include <QWindow>

#include <algorithm>
#include <map>
#include <utility>

#include <emscripten/bind.h>
#include <emscripten/val.h>

using emscripten::val;

namespace {

// Where the page platform takes a pointer event on the canvas to be: the page's pixels from the
// canvas' corner.
QPoint screenPoint(const val &event)
{
    return QGuiApplication::primaryScreen()->geometry().topLeft() +
           QPoint(event["offsetX"].as<int>(), event["offsetY"].as<int>());
}

bool onFrame(const QWidget *window, const QPoint &point)
{
    return window->isVisible() && window->frameGeometry().contains(point) &&
           !window->geometry().contains(point);
}

bool onAnyFrame(const QPoint &point)
{
    const QWidgetList windows = QApplication::topLevelWidgets();
    return std::any_of(windows.begin(), windows.end(),
                       [&](const QWidget *window) { return onFrame(window, point); });
}

// The frame of a window under a modal one.
bool onCoveredFrame(const QPoint &point)
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal && !modal->frameGeometry().contains(point) && onAnyFrame(point);
}

// The finger or pen that went down on a frame, passed on as the mouse until it is lifted.
int framePointer = -1;

void passOnAsMouse(const val &event, const std::string &type)
{
    val init = val::object();
    for (const char *key : {"clientX", "clientY", "screenX", "screenY", "pointerId"})
        init.set(key, event[key]);
    init.set("bubbles", true);
    init.set("cancelable", true);
    init.set("isPrimary", true);
    init.set("pointerType", val("mouse"));
    init.set("button", type == "pointermove" ? -1 : 0);
    init.set("buttons", type == "pointerdown" || type == "pointermove" ? 1 : 0);
    event["target"].call<bool>("dispatchEvent", val::global("PointerEvent").new_(val(type), init));
}

// Where each finger or pen that went down elsewhere went down, until it is lifted.
std::map<int, val> tapsBegun;

bool onCanvas(const val &event)
{
    return event["target"]["tagName"].as<std::string>() == "CANVAS";
}

// The page's pointer listener, called before the page platform's own on the canvas.
void takePointer(val event)
{
    if (!onCanvas(event))
        return;
    const std::string type = event["type"].as<std::string>();
    const bool mouse = event["pointerType"].as<std::string>() == "mouse";
    const int pointer = event["pointerId"].as<int>();
    if (type == "pointerdown") {
        const QPoint point = screenPoint(event);
        if (onCoveredFrame(point)) {
            event.call<void>("stopPropagation");
            event.call<void>("preventDefault");
            return;
        }
        if (!mouse && onAnyFrame(point))
            framePointer = pointer;
        else if (!mouse)
            tapsBegun.insert_or_assign(pointer, event);
    }
    if (mouse)
        return;
    const bool lifted = type == "pointerup" || type == "pointercancel";
    if (pointer != framePointer) {
        // The browser's to scroll or zoom the page by while it is down; lifted where the browser
        // took it for neither, it was the program's: pressed where it went down, released where
        // it came up.
        const auto begun = tapsBegun.find(pointer);
        if (begun == tapsBegun.end() || !lifted)
            return;
        const val down = begun->second;
        tapsBegun.erase(begun);
        if (type == "pointerup") {
            passOnAsMouse(down, "pointerdown");
            passOnAsMouse(event, "pointerup");
        }
        return;
    }
    event.call<void>("stopPropagation");
    event.call<void>("preventDefault");
    if (lifted)
        framePointer = -1;
    passOnAsMouse(event, type == "pointercancel" ? "pointerup" : type);
}

// The page's touch listener, called before the page platform's own on the canvas: the program
// takes fingers from the pointer listener alone. A finger on a frame moves the window, and the
// page holds still under it.
void takeTouch(val event)
{
    if (!onCanvas(event))
        return;
    event.call<void>("stopPropagation");
    if (framePointer != -1 && event["cancelable"].as<bool>())
        event.call<void>("preventDefault");
}

// The program has no use for the wheel: it is the browser's, to scroll the page by.
void takeWheel(val event)
{
    if (onCanvas(event))
        event.call<void>("stopPropagation");
}

// Whether Tab stops at a widget of a window, as Qt counts the controls it stops at.
bool stopsTab(const QWidget *widget, const QWidget *window)
{
    const bool allControls =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls;
    const Qt::FocusPolicy stop = allControls ? Qt::TabFocus : Qt::StrongFocus;
    return (widget->focusPolicy() & stop) == stop && widget->isEnabled() &&
           widget->isVisibleTo(window);
}

// A Tab or Shift+Tab pressed elsewhere in the page, which may bring the keyboard to the canvas.
enum class TabInto { None, Forward, Backward };
TabInto tabInto = TabInto::None;

// The page's key listener, called before the page platform's own on the canvas: a Tab that leaves
// the program is the browser's, one that has nowhere to go is nobody's.
void takeKey(val event)
{
    if (event["key"].as<std::string>() != "Tab" || event["ctrlKey"].as<bool>() ||
        event["altKey"].as<bool>() || event["metaKey"].as<bool>())
        return;
    if (!onCanvas(event)) {
        tabInto = event["shiftKey"].as<bool>() ? TabInto::Backward : TabInto::Forward;
        return;
    }
    switch (BrowserPage::tabStep(!event["shiftKey"].as<bool>())) {
    case BrowserPage::TabStep::Out:
        event.call<void>("stopPropagation");
        break;
    case BrowserPage::TabStep::Nowhere:
        event.call<void>("stopPropagation");
        event.call<void>("preventDefault");
        break;
    case BrowserPage::TabStep::Inside:
        break;
    }
}

// The keyboard brought to the canvas by Tab from elsewhere in the page starts at the program's
// first control, by Shift+Tab at its last, as Tab into a window does: Qt's focus would be where it
// left the program, at the end Tab left from.
void takeFocus(val event)
{
    const TabInto into = std::exchange(tabInto, TabInto::None);
    QWidget *window = QApplication::activeWindow();
    if (into == TabInto::None || !onCanvas(event) || !window || QApplication::activePopupWidget())
        return;
    const bool forward = into == TabInto::Forward;
    QWidget *end = nullptr;
    for (QWidget *widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        if (!stopsTab(widget, window))
            continue;
        end = widget;
        if (forward)
            break;
    }
    if (end)
        end->setFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

// A Tab that brought the keyboard nowhere (the browser kept it) brings nothing later.
void forgetTab(val)
{
    tabInto = TabInto::None;
}

// Qt 6.4's page platform activates a window only when a widget in it takes the focus, which a
// window shown again does not do: its focus is where it was left. A modal window shown takes the
// keyboard, as a window manager gives it to a window it maps.
class ModalActivation : public QObject
{
public:
    using QObject::QObject;

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (event->type() == QEvent::Show && watched->isWidgetType()) {
            auto *window = static_cast<QWidget *>(watched);
            if (window->isWindow() && window->isModal())
                window->activateWindow();
        }
        return false;
    }
};

// Qt 6.4's page platform draws a window again at a new pixel ratio (the page zoomed) only where
// the window changes: the rest of it is its old picture, scaled. Every window is drawn again.
qreal drawnAtRatio = 0;

void redrawAtNewRatio(val)
{
    const qreal ratio = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (ratio == drawnAtRatio)
        return;
    drawnAtRatio = ratio;
    for (QWidget *window : QApplication::topLevelWidgets())
        window->update();
}

void keepWindowsInside(const QRect &page)
{
    for (QWidget *window : QApplication::topLevelWidgets()) {
        const QRect outer = window->frameGeometry();
        const QRect kept = keptInside(outer, page);
        if (window->isVisible() && kept != outer)
            window->move(kept.topLeft());
    }
}

} // namespace

EMSCRIPTEN_BINDINGS(bottle_page)
{
    emscripten::function("bottleTakePointer", &takePointer);
    emscripten::function("bottleTakeKey", &takeKey);
    emscripten::function("bottleTakeFocus", &takeFocus);
    emscripten::function("bottleForgetTab", &forgetTab);
    emscripten::function("bottleTakeTouch", &takeTouch);
    emscripten::function("bottleTakeWheel", &takeWheel);
    emscripten::function("bottleResized", &redrawAtNewRatio);
}

namespace BrowserPage {

void adapt(QApplication &application)
{
    // Emscripten calls every program "this.program"; ours is the file the page loads.
    QCoreApplication::setApplicationName(applicationTitle(QStringLiteral("bottle.wasm")));
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 9));
    QObject::connect(&application, &QGuiApplication::focusWindowChanged, [](QWindow *focused) {
        QWidget *modal = QApplication::activeModalWidget();
        if (focused && modal && modal->windowHandle() != focused)
            modal->activateWindow();
    });
    application.installEventFilter(new ModalActivation(&application));
    for (const char *type : {"pointerdown", "pointermove", "pointerup", "pointercancel"})
        val::global("document")
            .call<void>("addEventListener", val(type), val::module_property("bottleTakePointer"),
                        val(true));
    val::global("document")
        .call<void>("addEventListener", val("keydown"), val::module_property("bottleTakeKey"),
                    val(true));
    val::global("document")
        .call<void>("addEventListener", val("keyup"), val::module_property("bottleForgetTab"),
                    val(true));
    val::global("document")
        .call<void>("addEventListener", val("focusin"), val::module_property("bottleTakeFocus"),
                    val(true));
    // Not passive, as a page's touch listeners are by default: the page is held still under a
    // finger that moves a window.
    val notPassive = val::object();
    notPassive.set("capture", true);
    notPassive.set("passive", false);
    for (const char *type : {"touchstart", "touchmove", "touchend", "touchcancel"})
        val::global("document")
            .call<void>("addEventListener", val(type), val::module_property("bottleTakeTouch"),
                        notPassive);
    val::global("document")
        .call<void>("addEventListener", val("wheel"), val::module_property("bottleTakeWheel"),
                    val(true));
    // Scrolled and pinched by a finger, but not zoomed by a double tap, which would be two taps
    // on the program.
    val::global("document")
        .call<val>("querySelector", val("canvas"))["style"]
        .set("touchAction", val("manipulation"));
    QObject::connect(QGuiApplication::primaryScreen(), &QScreen::availableGeometryChanged,
                     &application, &keepWindowsInside);
    // A zoom changes the page's size in its own pixels.
    drawnAtRatio = QGuiApplication::primaryScreen()->devicePixelRatio();
    val::global("window").call<void>("addEventListener", val("resize"),
                                     val::module_property("bottleResized"));
    new PageMirror(&application);
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, [] {
        val::global("window").call<bool>("dispatchEvent",
                                         val::global("Event").new_(val("bottleclosed")));
    });
}

TabStep tabStep(bool forward)
{
    const QWidget *window = QApplication::activeWindow();
    if (!window || QApplication::activePopupWidget())
        return TabStep::Inside;
    // The controls Tab stops at, as Qt counts them, before and after the focused one in the
    // window's tab order.
    const QWidget *focus = window->focusWidget();
    bool afterFocus = !focus;
    int before = 0;
    int after = 0;
    bool focusStops = false;
    for (const QWidget *widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        const bool stops = stopsTab(widget, window);
        if (widget == focus) {
            afterFocus = true;
            focusStops = stops;
        } else if (stops) {
            ++(afterFocus ? after : before);
        }
    }
    if (before + after == 0 && !focusStops)
        return TabStep::Nowhere;
    if (!focus)
        return TabStep::Inside;
    return (forward ? after : before) == 0 ? TabStep::Out : TabStep::Inside;
}

} // namespace BrowserPage
