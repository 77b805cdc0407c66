#pragma once

#include <QString>
#include <QtMessageHandler>

// Holds back Qt's messages while the application object connects to the window system, and keeps
// that start-up from leaving anything behind.
//
// Where the program cannot start, Qt would report a fatal error and abort with a core dump, or go
// on without a screen; instead the program prints one line, "bottle: cannot start: " and why, and
// exits with code 1. Where nothing names a display or a platform, it says so before Qt tries.
// Otherwise the reason is Qt's own first message while it tried: it names the display that could
// not be opened or the plugin that is missing. Qt's messages are passed on as they are, never
// read: once a platform has started, release() passes on those held back but for the ones said
// while the platforms before it were tried (up to Qt's last word on loading a platform plugin,
// as where a Wayland session has no Wayland plugin and the program runs through XWayland). A
// platform that starts at a scale too small to show the windows (QT_SCALE_FACTOR=0, say, which Qt
// takes as it is) is a reason too.
//
// Where the session's locale is not UTF-8, the program takes C.UTF-8 for its characters, as Qt
// 6.8 would with a warning; where it names a locale that is not installed, C.UTF-8 for all. Where
// the session names no runtime folder, Qt would make one in the temporary folder, and say so, only
// to look there for a sandbox's marker; it is given an empty folder of the program's own instead,
// removed again when the guard is released or the program cannot start, and by a signal that ends
// the program meanwhile (hang-up, interrupt, terminate). Where the session has no desktop bus, the
// accessibility bridge would start one that outlives the program; it is left without one instead. A
// session that has either is left as it is.
class StartupGuard
{
public:
    StartupGuard(int argc, char **argv);
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    // To be called once the application object stands: ends the program where it has no screen.
    void release();

private:
    void stopHolding();
    void removeStopgapRuntime();
    [[noreturn]] void cannotStart(const QString &why);
    static void holdMessage(QtMsgType type, const QMessageLogContext &context,
                            const QString &message);

    QtMessageHandler m_previous = nullptr;
    QString m_stopgapRuntime;
    bool m_holding = true;
};
