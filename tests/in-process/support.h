#pragma once

#include "app/application.h"

#include <QTest>

class Form;
class QAbstractButton;
class QAccessibleInterface;
class QAction;
class QMenuBar;
class QPoint;
class QWidget;
class RatingGroup;

// Runs a test class under the program's own application object, with its fonts, icon and error
// box in place.
#define BOTTLE_TEST_MAIN(TestClass)                                                                \
    int main(int argc, char *argv[])                                                               \
    {                                                                                              \
        Application application(argc, argv);                                                       \
        TestClass test;                                                                            \
        return QTest::qExec(&test, argc, argv);                                                    \
    }

// Throws from inside event dispatch the first time the object it filters is pressed, as a fault
// in an event handler would.
class ThrowOnPress : public QObject
{
public:
    using QObject::QObject;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool m_thrown = false;
};

// The program's three windows made as the program makes them, with the test window shown; and
// destroyed again.
void makeWindows();
void destroyWindows();

// Data rows of the three windows: "window", its number 1 to 3. designedWindow() gives the window
// of a number, whose outerGeometry() is its place and size on the screen, frame included, as its
// form describes them.
void addDesignedWindows();
Form *designedWindow(int number);

// What a person sees of the test window: the ratings shown ('-' for none), the rows enabled, the
// verdict; "34-- 1110 " mid-test.
QString testState();

// Checks a modal window is the plain notice: the text, the program's title as its caption, no
// icon, one button "OK".
void verifyNotice(QWidget *modal, const QString &text);

// The modal window that shows and has the keyboard, as a person sees it before pressing a key in
// it: waited for up to `seconds`; null when none comes by then.
QWidget *modalShown(int seconds = 5);

// Where a person clicks to choose an option button: on its indicator.
QPoint clickPoint(const QAbstractButton *button);

// Mouse clicks as a person makes them: a rating 1 to 5 in a rating row, a command on a menu bar.
void chooseRating(RatingGroup *row, int rating);
void clickCommand(QMenuBar *bar, QAction *command);

// What an assistive tool works on: a widget, and a command on a menu bar. It presses either
// through its default action, whether or not the program is the active one.
QAccessibleInterface *accessible(QObject *object);
QAccessibleInterface *accessibleCommand(QMenuBar *bar, QAction *command);
void pressByAccessibility(QAccessibleInterface *control);

// The ways a person leaves the program from the test window: «Выход» on the menu bar, the close
// button, the window's title bar.
enum class WayOut { Command, Button, TitleBar };
void leaveBy(WayOut way);
