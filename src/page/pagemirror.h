#pragma once

#include "mirroredelement.h"

#include <QAccessible>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>

#include <emscripten/val.h>

#include <memory>
#include <vector>

class PageAnnouncer;
class QAccessibleInterface;
class QWidget;

// A screen reader's way into the program in a web page (Qt for WebAssembly), where Qt 6.4's page
// platform gives assistive technology nothing but the canvas it draws on.
//
// Beside the canvas, visually hidden, the mirror keeps the shown windows as HTML made from the
// widgets' accessible interfaces, each widget an element (see MirroredElement): a window as a
// region or a dialog, with a button for a dialog's close box, which closes it as the frame's does;
// texts, option groups, buttons, a menu bar of its commands. A status region is read out when its
// text changes.
//
// Qt 6.4 raises no accessibility event where no platform bridge listens, as in a page, so the
// mirror follows the widgets' own events instead: whenever a widget is shown, hidden, enabled,
// focused or drawn, the mirror is brought up to date once the program is idle, changing only what
// has changed (a status region is read out only when its text is new). It keeps what it last
// wrote into the page, so that an update that changes nothing reads nothing from the page either.
//
// Input in the mirror is the program's own. A click on a mirrored control (what a screen reader
// sends to activate it) asks for that control's accessible action, which is refused under a modal
// window as any assistive tool's is, and the windows a modal window covers are inert. Qt's focus
// follows the page's focus onto a mirrored control, and while the page's focus is in the mirror,
// it follows Qt's focus. There Space and Enter activate the focused control, as the page's own
// buttons; Tab, Escape, the arrow keys and the digits go to Qt's focus, as from the canvas, so that
// the keyboard moves through the windows as it does there. Keyboard users keep the canvas: the
// mirror takes the page's focus only where something put it in the mirror (a screen reader, a
// click in it).
//
// What the program announces (see announce()) the mirror says in a live region of its own
// (PageAnnouncer), after the mirror is brought up to date, unless the page's focus is then on a
// checked option of the widget that announces it: a screen reader hears that option's state
// change, and the words would say it twice. The page's keys it passes on are those of pagekeys.h.
//
// When the browser takes the page's graphics away, the program cannot go on, and the page says so
// in its place: the mirror leaves the page for good.
class PageMirror : public QObject
{
    Q_OBJECT

public:
    explicit PageMirror(QObject *parent = nullptr);
    ~PageMirror() override;

    bool eventFilter(QObject *watched, QEvent *event) override;

    // A click, a key or a change of focus on the page, for the mirror to act on.
    void pageEvent(const emscripten::val &event);

    // Has the page's screen reader hear a text on behalf of a widget; nothing without a mirror.
    static void announce(const QWidget *widget, const QString &text);

private:
    void scheduleUpdate();
    void update();
    void mirror(QAccessibleInterface *node, std::vector<QAccessible::Id> &placed,
                MirroredElement::Elements &kept);
    void followQtFocus();
    void followPageFocus(const emscripten::val &target);
    void activate(const emscripten::val &target);
    void passKeyOn(const emscripten::val &event);
    QAccessible::Id keyboardElement() const;
    void sayAnnouncement();
    bool optionStateHeard(const QWidget *widget) const;

    MirroredElement m_root;
    std::unique_ptr<PageAnnouncer> m_announcer;
    QPointer<const QWidget> m_announcing;
    QString m_announcement;
    MirroredElement::Elements m_elements;
    QTimer m_update;
    bool m_pageFocusInMirror = false;
    bool m_graphicsLost = false;
    // The element of Qt's focus that the page's focus last followed or was put on.
    QAccessible::Id m_followedFocus = 0;
};
