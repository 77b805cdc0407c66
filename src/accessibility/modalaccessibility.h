#pragma once

#include <exception>

class QWidget;

// Assistive tools' actions on the program's buttons and menu commands, held off while a modal
// window covers the window they are in, as Qt holds off the mouse and the keys there.
//
// Qt's own accessible interfaces check only that a button or command is enabled before they
// toggle, click or trigger it, so a screen reader could answer the test under the end notice.
// The interfaces installed here offer a button's or a command's action only while its window takes
// input; under a modal window they offer none, as for a greyed button, so an action asked for
// there is refused before anything changes. An action is done before it is answered: a press is a
// click at once, not Qt's animated click a moment later, after which a tool's next action would
// have been done first. An action that fails is reported over the window it was for, as a click
// that fails is (by the function given, the error box's), and the tool still gets its answer. What
// they report otherwise (role, name, states, place) is what Qt's own report for these buttons and
// commands.
//
// They cover option buttons, push buttons and the commands of a menu bar; other widgets keep
// Qt's interfaces. To be installed once, after the application object is made.
using ReportFailure = void (*)(const std::exception_ptr &error, QWidget *window);
void installModalAwareAccessibility(ReportFailure report);

// Whether the window a widget is in takes input: no modal window shows, or it is that window.
bool takesInput(const QWidget *widget);
