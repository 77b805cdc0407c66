#pragma once

#include <exception>

class QString;
class QWidget;

// The program's two standard dialogs. Both are modal to the whole program, carry the
// application's title as their caption and sit in the middle of the screen. Each belongs to the
// window it is shown over, its owner (none, where nothing of the program asked for it): showing
// one returns at once; the box goes when the user dismisses it, and the owner takes the keyboard
// again.

// A plain notice: the text, no icon, a single "OK" button. Its description (which may be empty) is
// not shown: a screen reader reads it after the text.
void showMessage(const QString &text, const QString &description, QWidget *owner);

// The box that reports an error nobody handled, with the critical icon: what the exception says, or
// that it is not known what failed.
void showError(const std::exception_ptr &error, QWidget *owner);
