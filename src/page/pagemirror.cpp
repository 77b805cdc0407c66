#include "pagemirror.h"

#include "accessibility/modalaccessibility.h"
#include "browserpage.h"
#include "pageannouncer.h"
#include "pagekeys.h"

#include <QAccessibleInterface>
#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

#include <emscripten/bind.h>

#include <optional>
#include <string>
#include <utility>

using emscripten::val;

namespace {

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

// The widget a mirrored node is, or the one that holds it (a menu bar its commands).
const QWidget *widgetOf(QAccessibleInterface *node)
{
    for (; node; node = node->parent()) {
        if (const auto *widget = qobject_cast<const QWidget *>(node->object()))
            return widget;
    }
    return nullptr;
}

} // namespace

EMSCRIPTEN_BINDINGS(bottle_page_mirror)
{
    emscripten::function("bottleMirrorEvent", &takePageEvent);
}

PageMirror::PageMirror(QObject *parent)
    : QObject(parent), m_root(val::global("document").call<val>("createElement", val("div")))
{
    pageMirror = this;
    m_root.html.call<void>("setAttribute", val("style"), val(hidden));
    val document = val::global("document");
    // First in the page's reading order, before the canvas a screen reader can make nothing of.
    document["body"].call<void>("insertBefore", m_root.html, document["body"]["firstChild"]);
    // Beside the windows, which the mirror arranges as the program shows them.
    m_announcer = std::make_unique<PageAnnouncer>(m_root.html);
    const val listener = val::module_property("bottleMirrorEvent");
    m_root.html.call<void>("addEventListener", val("click"), listener);
    m_root.html.call<void>("addEventListener", val("keydown"), listener);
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
    MirroredElement::Elements kept;
    std::vector<QAccessible::Id> windows;
    QAccessibleInterface *application = QAccessible::queryAccessibleInterface(qApp);
    for (int i = 0; i < application->childCount(); ++i)
        mirror(application->child(i), windows, kept);
    m_root.arrange(windows, kept);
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
    if (!m_announcing || !optionStateHeard(m_announcing))
        m_announcer->say(text);
}

// Whether the page's focus is on a checked option in a widget: a screen reader says the state of
// the option it is on as it changes.
bool PageMirror::optionStateHeard(const QWidget *widget) const
{
    const val focus = val::global("document")["activeElement"];
    if (focus.isNull() || !m_root.html.call<bool>("contains", focus))
        return false;
    QAccessibleInterface *node = MirroredElement::mirrored(focus);
    const auto *option = node ? qobject_cast<const QWidget *>(node->object()) : nullptr;
    return option && node->role() == QAccessible::RadioButton && node->state().checked &&
           widget->isAncestorOf(option);
}

void PageMirror::mirror(QAccessibleInterface *node, std::vector<QAccessible::Id> &placed,
                        MirroredElement::Elements &kept)
{
    if (!node || node->state().invisible)
        return;
    if (!MirroredElement::isMirrored(node)) {
        for (int i = 0; i < node->childCount(); ++i)
            mirror(node->child(i), placed, kept);
        return;
    }
    const QAccessible::Id id = QAccessible::uniqueId(node);
    const auto known = m_elements.find(id);
    MirroredElement &element = known != m_elements.end()
                                   ? kept.emplace(id, std::move(known->second)).first->second
                                   : kept.emplace(id, MirroredElement(node, id)).first->second;
    element.describe(node);
    std::vector<QAccessible::Id> inner;
    for (int i = 0; i < node->childCount(); ++i)
        mirror(node->child(i), inner, kept);
    element.arrange(inner, kept);
    placed.push_back(id);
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
    const val &element = m_elements.at(id).html;
    if (!element.strictlyEquals(val::global("document")["activeElement"]))
        element.call<void>("focus");
}

void PageMirror::followPageFocus(const val &target)
{
    m_pageFocusInMirror = m_root.html.call<bool>("contains", target);
    QAccessibleInterface *node = m_pageFocusInMirror ? MirroredElement::mirrored(target) : nullptr;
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
    QAccessibleInterface *node = control.isNull() ? nullptr : MirroredElement::mirrored(control);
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
        m_root.html.call<void>("remove");
        m_announcer->remove();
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
