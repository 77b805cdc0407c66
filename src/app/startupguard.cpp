#include "startupguard.h"

#include "platform/platform.h"
#include "scalefloor.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <cstdio>
#include <cstdlib>
#include <mutex>
#include <utility>

namespace {

struct HeldMessage
{
    QtMsgType type;
    QByteArray category;
    QString text;
    QString formatted; // as Qt would print it
};

// A message handler is a plain function, and may be called on any thread.
std::mutex heldLock;
QList<HeldMessage> heldMessages;
StartupGuard *guard = nullptr;

QList<HeldMessage> takeHeldMessages()
{
    const std::lock_guard lock(heldLock);
    return std::exchange(heldMessages, {});
}

} // namespace

StartupGuard::StartupGuard(int argc, char **argv)
{
    guard = this;
    const QString why = Platform::cannotStartBeforeConnecting(argc, argv);
    if (!why.isEmpty())
        cannotStart(why);
    m_displayTried = Platform::displayUnnamedByQt(argc, argv);
    Platform::prepareSession();
    m_previous = qInstallMessageHandler(&StartupGuard::holdMessage);
}

StartupGuard::~StartupGuard()
{
    if (m_holding)
        stopHolding();
    guard = nullptr;
}

void StartupGuard::release()
{
    if (!m_holding)
        return;
    const QList<HeldMessage> held = takeHeldMessages();
    if (!QGuiApplication::primaryScreen()) {
        cannotStart(held.isEmpty() ? QStringLiteral("the platform has no screen")
                                   : held.constFirst().formatted);
    }
    if (!Platform::scaleIsTheUsers()) {
        const QString why = whyScaleUnusable(QGuiApplication::primaryScreen()->devicePixelRatio());
        if (!why.isEmpty())
            cannotStart(why);
    }
    stopHolding();
    // What was said up to Qt's last word on loading a platform plugin was said while trying the
    // ones that did not start.
    qsizetype first = 0;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i].category == "qt.qpa.plugin")
            first = i + 1;
    }
    for (const HeldMessage &message : held.sliced(first)) {
        // A message said with no category at all (as a system error's is) is passed on with none,
        // not with an empty one, which Qt would print as ": " before it.
        const QMessageLogContext context(nullptr, 0, nullptr,
                                         message.category.isNull() ? nullptr
                                                                   : message.category.constData());
        m_previous(message.type, context, message.text);
    }
}

void StartupGuard::stopHolding()
{
    m_holding = false;
    qInstallMessageHandler(m_previous);
    Platform::endStartup();
}

void StartupGuard::cannotStart(const QString &why)
{
    Platform::endStartup();
    std::fprintf(stderr, "bottle: cannot start: %s\n", why.simplified().toLocal8Bit().constData());
    std::fflush(stderr);
    std::_Exit(1);
}

void StartupGuard::holdMessage(QtMsgType type, const QMessageLogContext &context,
                               const QString &message)
{
    std::unique_lock lock(heldLock);
    if (type != QtFatalMsg) {
        heldMessages.append({type, QByteArray(context.category), message,
                             qFormatLogMessage(type, context, message)});
        return;
    }
    // No platform could start: the first thing Qt said while it tried tells why, with the display
    // it tried where Qt's words do not name it.
    QString why = heldMessages.isEmpty() ? qFormatLogMessage(type, context, message)
                                         : heldMessages.constFirst().formatted;
    lock.unlock();
    if (!guard->m_displayTried.isEmpty())
        why += QStringLiteral(": ") + guard->m_displayTried;
    guard->cannotStart(why);
}
