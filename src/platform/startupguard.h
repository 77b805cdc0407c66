#pragma once

#include <QList>
#include <QString>
#include <QtMessageHandler>

// Holds back Qt's messages while the application object connects to the window system.
//
// Where there is no display to connect to, Qt reports a fatal error and aborts with a core dump;
// instead the program then prints one line saying so and exits with code 1. Once the connection
// stands, release() passes the held messages on as usual.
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
    bool m_holding = true;
};
