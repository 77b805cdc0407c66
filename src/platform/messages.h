#pragma once

class QString;

// The program's two standard dialogs. Both are modal to the whole program, carry the
// application's title as their caption and sit in the middle of the screen. Showing one returns
// at once; the box goes when the user dismisses it, and the window it covered takes the keyboard
// again.

// A plain notice: the text, no icon, a single "OK" button.
void showMessage(const QString &text);

// The box that reports an error nobody handled, with the critical icon.
void showError(const QString &text);
