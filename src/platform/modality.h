#pragma once

class QWidget;

// Whether the window a widget is in is covered by a modal window or box, and so takes no input.
// Qt keeps the mouse and the keys from such a window; components that act on other input, as an
// assistive tool's actions are, ask this first and ignore what comes while it holds.
bool isBlockedByModal(const QWidget *widget);
