#include "platform.h"

#include <QByteArrayView>
#include <QString>

namespace Platform {

// On Linux and the like a platform needs a display, and with none named Qt's only word is that
// it could not connect to "".
QString cannotStartBeforeConnecting(int argc, char **argv)
{
#ifndef Q_OS_DARWIN
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return {};
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        for (const char *option : {"-platform", "--platform", "-display", "--display"}) {
            if (argument == option)
                return {};
        }
    }
    return QStringLiteral("no display is named (set DISPLAY or WAYLAND_DISPLAY, or run with "
                          "-platform offscreen)");
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return {};
#endif
}

void adapt(QApplication &)
{
}

// Neither X nor Wayland says more of a key press than Qt gives.
bool keyWasUp(const QKeyEvent &)
{
    return false;
}

void reportChoice(QAbstractButton *)
{
}

} // namespace Platform
