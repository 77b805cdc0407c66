#pragma once

class QString;

// The program's two standard dialogs. Both are modal, carry the application's title as their
// caption, sit in the middle of the screen and return once the user dismissed them.

// A plain notice: the text, no icon, a single "OK" button.
void showMessage(const QString &text);

// The box that reports an error nobody handled, with the critical icon.
void showError(const QString &text);
