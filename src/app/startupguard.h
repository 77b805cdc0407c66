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
// platform that starts at a scale too small or too large to show the windows (QT_SCALE_FACTOR=0 or
// 40, say, which Qt takes as they are) is a reason too, where the scale is not the person's to
// change at will (see whyScaleUnusable()).
//
// Before Qt connects, the platform fits the session to it (see Platform::prepareSession()); what
// was only for the start is taken away when the guard is released or the program cannot start.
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
    [[noreturn]] void cannotStart(const QString &why);
    static void holdMessage(QtMsgType type, const QMessageLogContext &context,
                            const QString &message);

    QtMessageHandler m_previous = nullptr;
    QString m_displayTried;
    bool m_holding = true;
};
