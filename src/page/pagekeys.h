#pragma once

#include <QString>
#include <Qt>

#include <emscripten/val.h>

#include <optional>

class QWidget;

// The page's keys as the program takes them in the page's mirror (see PageMirror).

// Where Qt's keys go: the focused widget, or the active window where no widget has the focus. A
// modal window just shown has them already: Qt makes it active a moment later, and a key pressed
// in that moment is the new window's, not one for what it covers.
QWidget *keyboardWidget();

// A key of the page's that goes on to Qt, as Qt names it: Tab (with Shift, Qt's Backtab), Escape,
// the arrows and the digits; none for any other, or with Ctrl, Alt or Meta held.
struct PassedKey
{
    int key = 0;
    Qt::KeyboardModifiers modifiers;
    QString text;
};
std::optional<PassedKey> passedKey(const emscripten::val &event);
