#include "startupguard.h"

#include <QDir>
#include <QFileInfo>
#include <QRegularExpression>

#include <cstdio>
#include <cstdlib>
#include <stdlib.h>
#include <utility>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QList<HeldMessage> heldMessages;

const QRegularExpression notFound(uR"re(^Could not find the Qt platform plugin "([^"]*)")re"_qs);
const QRegularExpression notLoaded(uR"re(^Could not load the Qt platform plugin "([^"]*)")re"_qs);
const QRegularExpression noConnection(u"^could not connect to display ?(.*)$"_qs);
const QRegularExpression available(u"Available platform plugins are: ([^\\n]*?)\\.?\\s*$"_qs);

// Why no platform could start, from what Qt said while trying: the last plugin it tried decides.
QString whyNoPlatform(const QString &fatal)
{
    for (qsizetype i = heldMessages.size() - 1; i >= 0; --i) {
        const QString &text = heldMessages[i].text;
        if (const auto missing = notFound.match(text); missing.hasMatch()) {
            QString why =
                u"the platform plugin \""_qs + missing.captured(1) + u"\" is not installed"_qs;
            if (const auto list = available.match(fatal); list.hasMatch())
                why += u" (there are: "_qs + list.captured(1) + u')';
            return why;
        }
        if (const auto failed = notLoaded.match(text); failed.hasMatch()) {
            // Qt's reason is what the plugin said just before.
            const QString reason = i > 0 ? heldMessages[i - 1].text : QString();
            if (const auto display = noConnection.match(reason); display.hasMatch()) {
                if (display.captured(1).isEmpty())
                    return u"no display is named (set DISPLAY or WAYLAND_DISPLAY, or run with "
                           "-platform offscreen)"_qs;
                return u"cannot open the display "_qs + display.captured(1);
            }
            QString why =
                u"the platform plugin \""_qs + failed.captured(1) + u"\" could not be loaded"_qs;
            if (!reason.isEmpty())
                why += u": "_qs + reason;
            return why;
        }
    }
    return fatal.section(u'\n', 0, 0);
}

} // namespace

StartupGuard::StartupGuard() : m_previous(qInstallMessageHandler(&StartupGuard::holdMessage))
{
#ifdef Q_OS_UNIX
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The two places the bus library looks before it starts a bus of its own.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + u"/bus"_qs)))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (runtime.isEmpty()) {
        // Made by hand: Qt's temporary folder, before the application object, upsets the leak
        // checker's view of thread storage.
        QByteArray folder = QFile::encodeName(QDir::tempPath()) + "/bottle-runtime-XXXXXX";
        if (mkdtemp(folder.data())) {
            m_stopgapRuntime = QFile::decodeName(folder);
            qputenv("XDG_RUNTIME_DIR", folder);
        }
    }
#endif
}

StartupGuard::~StartupGuard()
{
    release();
}

void StartupGuard::release()
{
    if (!m_holding)
        return;
    m_holding = false;
    if (!m_stopgapRuntime.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
        QDir(std::exchange(m_stopgapRuntime, {})).removeRecursively();
    }
    qInstallMessageHandler(m_previous);
    for (const HeldMessage &held : std::exchange(heldMessages, {})) {
        // A platform plugin Qt did not find is not worth a word once another one has started, as
        // where a Wayland session has no Wayland plugin and the program runs through XWayland.
        if (notFound.match(held.text).hasMatch())
            continue;
        const QMessageLogContext context(nullptr, 0, nullptr, held.category.constData());
        qt_message_output(held.type, context, held.text);
    }
}

void StartupGuard::holdMessage(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    if (type != QtFatalMsg) {
        heldMessages.append({type, QByteArray(context.category), message});
        return;
    }
    const QString why = whyNoPlatform(message).simplified();
    std::fprintf(stderr, "bottle: cannot start: %s\n", why.toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}
