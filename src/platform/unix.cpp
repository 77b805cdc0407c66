#include "platform.h"

#include <QByteArray>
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

// Qt's Wayland client says only that it could not make a display, not which one it tried.
QString displayUnnamedByQt(int argc, char **argv)
{
#ifndef Q_OS_DARWIN
    QByteArray platforms = qgetenv("QT_QPA_PLATFORM");
    for (int i = 1; i + 1 < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        if (argument == "-platform" || argument == "--platform")
            platforms = argv[i + 1];
    }
    // With none named, Qt tries Wayland first where the session names a Wayland display.
    const bool waylandTried = platforms.isEmpty()
                                  ? !qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY") ||
                                        !qEnvironmentVariableIsEmpty("WAYLAND_SOCKET") ||
                                        qgetenv("XDG_SESSION_TYPE") == "wayland"
                                  : platforms.contains("wayland");
    if (!waylandTried)
        return {};
    for (const char *name : {"WAYLAND_SOCKET", "WAYLAND_DISPLAY"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return QStringLiteral("%1=%2").arg(QLatin1StringView(name), qEnvironmentVariable(name));
    }
    // Wayland's library takes its own default then.
    return QStringLiteral("WAYLAND_DISPLAY not set: wayland-0");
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
