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

// The page's pointer listener, called before the page platform's own on the canvas.
void takePointer(val event)
{
    if (event["target"]["tagName"].as<std::string>() != "CANVAS")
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
    }
    if (mouse || pointer != framePointer)
        return;
    event.call<void>("stopPropagation");
    event.call<void>("preventDefault");
    if (type == "pointerup" || type == "pointercancel")
        framePointer = -1;
    passOnAsMouse(event, type == "pointercancel" ? "pointerup" : type);
}

// The page's key listener, called before the page platform's own on the canvas: a Tab that leaves
// the program is the browser's, one that has nowhere to go is nobody's.
void takeKey(val event)
{
    if (event["key"].as<std::string>() != "Tab" || event["ctrlKey"].as<bool>() ||
        event["altKey"].as<bool>() || event["metaKey"].as<bool>() ||
        event["target"]["tagName"].as<std::string>() != "CANVAS")
        return;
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
    const bool allControls =
        QGuiApplication::styleHints()->tabFocusBehavior() == Qt::TabFocusAllControls;
    const Qt::FocusPolicy stop = allControls ? Qt::TabFocus : Qt::StrongFocus;
    const QWidget *focus = window->focusWidget();
    bool afterFocus = !focus;
    int before = 0;
    int after = 0;
    bool focusStops = false;
    for (const QWidget *widget = window->nextInFocusChain(); widget != window;
         widget = widget->nextInFocusChain()) {
        const bool stops = (widget->focusPolicy() & stop) == stop && widget->isEnabled() &&
                           widget->isVisibleTo(window);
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
