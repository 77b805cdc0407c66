#pragma once

#include <QList>
#include <QString>
#include <QtMessageHandler>

// Holds back Qt's messages while the application object connects to the window system, and keeps
// that start-up from leaving anything behind.
//
// Where no platform can start, Qt reports a fatal error and aborts with a core dump; instead the
// program then prints one line saying what failed, from what Qt said while trying (no display
// named, the display that could not be opened, the plugin that is not installed or could not be
// loaded, and why), and exits with code 1. Once the connection stands, release() passes the held
// messages on as usual, but for those about plugins that were not found.
//
// Where the session names no runtime folder, Qt would make one in the temporary folder, and say
// so, only to look there for a sandbox's marker; it is given an empty folder of the program's own
// instead, removed again by release(). Where the session has no desktop bus, the
// accessibility bridge would start one that outlives the program; it is left without one instead. A
// session that has either is left as it is.
class StartupGuard
{
public:
    StartupGuard();
    ~StartupGuard();
    StartupGuard(const StartupGuard &) = delete;
    StartupGuard &operator=(const StartupGuard &) = delete;

    void release();

private:
    static void holdMessage(QtMsgType type, const QMessageLogContext &context,
                            const QString &message);

    QtMessageHandler m_previous;
    QString m_stopgapRuntime;
    bool m_holding = true;
};
