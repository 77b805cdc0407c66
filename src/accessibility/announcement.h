#pragma once

#include <QtGlobal>

class QString;
class QWidget;

// Has a screen reader say a short text, politely (after what it is saying), without moving the
// focus or changing what the window shows: an announcement made on behalf of the window a widget
// is in, which a screen reader hears from the window whatever has the focus in it.
//
// Where Qt falls short: announcements came with Qt 6.8 (on Linux, AT-SPI's announcement signal).
// Built with an older Qt, announce() does nothing: a screen reader there hears a change only from
// what the accessible objects report (their states, names and descriptions); in a web page, where
// the page's mirror of the program is a screen reader's way in, the mirror says it (see
// PageMirror). Nor does it while no screen reader listens: Qt's bridge to one comes up only after
// the program's first window has shown (see QAccessible::isActive()).
void announce(const QWidget *widget, const QString &text);

// Whether announce() reaches a screen reader in this build.
constexpr bool canAnnounce()
{
    return QT_VERSION >= QT_VERSION_CHECK(6, 8, 0);
}
