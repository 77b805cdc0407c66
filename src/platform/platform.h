#pragma once

class QAbstractButton;
class QApplication;
class QKeyEvent;
class QString;
class QWidget;

// What differs from one platform the program runs on to another, and nothing else: the rest of the
// program is the same everywhere and asks here. Each platform answers in files of its own, and
// the build takes those of the platform it builds for: unix.cpp (Linux and the like, on X11 or
// Wayland) or windows.cpp, each with desktop.cpp; or, in a web page, src/page/.
namespace Platform {

// Why the program cannot start, where that is known before Qt tries to connect to the window
// system (on Linux and the like: nothing names a display or a platform); empty where it may start.
QString cannotStartBeforeConnecting(int argc, char **argv);

// The display that Qt's own words will not name where the platform cannot connect to it (on Linux
// and the like: the Wayland display, where the Wayland platform may be tried); empty where Qt's
// reason says it all.
QString displayUnnamedByQt(int argc, char **argv);

// Fits the session to Qt before the application object is made (on Unix: the locale, the desktop
// bus, a stop-gap runtime folder). endStartup() takes away what was only for the start (the
// folder); it may be called more than once.
void prepareSession();
void endStartup();

// Whether the screen's scale is the person's to change at will (a page's zoom) rather than the
// session's setting, which the program checks as it starts.
bool scaleIsTheUsers();

// Whether the platform knows no fonts but those the program carries (a page): elsewhere a
// platform that knows no font at all (the minimal one) takes none of the program's either.
bool knowsCarriedFontsOnly();

// What the platform adds to the application object, once it stands.
void adapt(QApplication &application);

// Whether the window system said that the key of a press from it was up until then: a new press,
// whatever Qt marks it (Qt on Windows marks one a repeat where it missed the key's release, and
// Windows says with each key's message whether the key was down before it). False where the
// window system says nothing.
bool keyWasUp(const QKeyEvent &press);

// Has a screen reader say a text on behalf of a widget, where Qt has no announcements (before Qt
// 6.8) but the platform has a way (a page's mirror); elsewhere nothing.
void announce(const QWidget *widget, const QString &text);

// After a person chose an option button: what the platform's assistive technology must be told
// beyond what Qt tells it.
void reportChoice(QAbstractButton *chosen);

} // namespace Platform
