#pragma once

#include "heldkeys.h"
#include "startupguard.h"

#include <QApplication>

#include <memory>
#include <vector>

class Form;

// The program's application object.
//
// It connects to the window system (or says in one line why it cannot), takes its title from the
// executable's name, sets the program's icon and the stand-ins for the fonts the windows are
// designed in, owns every window made with createForm, and runs the event loop. The first window
// made is the main window: run() shows it, and closing it ends the loop (Qt ends it when the last
// window closes, and the others are only ever shown modally over the main one).
//
// An exception that escapes an event handler is reported in the error box, and the event loop
// goes on with the next event.
//
// A key held down decides once: the keyboard's repeats of Enter and of the keys that type a
// character (Space, the digits) reach no widget, so that they press no button, give no command and
// choose no rating. (Qt's own buttons ignore the repeats of Space, and those only where Qt sees
// them as repeats.) The repeats of the keys that move, the arrows and Tab, go on moving.
//
// StartupGuard comes first so that it is in place before QApplication connects.
class Application : private StartupGuard, public QApplication
{
public:
    Application(int &argc, char **argv);
    ~Application() override;

    template <class T> void createForm(T *&form)
    {
        auto created = std::make_unique<T>();
        form = created.get();
        m_forms.push_back(std::move(created));
    }

    int run();

    bool notify(QObject *receiver, QEvent *event) override;

private:
    std::vector<std::unique_ptr<Form>> m_forms;
    HeldKeys m_heldKeys;
};
