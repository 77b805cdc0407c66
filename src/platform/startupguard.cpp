#include "startupguard.h"

#include <cstdio>
#include <cstdlib>
#include <utility>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
};

QList<HeldMessage> heldMessages;

} // namespace

StartupGuard::StartupGuard() : m_previous(qInstallMessageHandler(&StartupGuard::holdMessage))
{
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
    qInstallMessageHandler(m_previous);
    for (const HeldMessage &held : std::exchange(heldMessages, {})) {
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
    std::fputs("bottle: cannot start: no display to show the window on "
               "(set DISPLAY, or run with -platform offscreen)\n",
               stderr);
    std::fflush(stderr);
    std::_Exit(1);
}
