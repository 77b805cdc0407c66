#include "startupguard.h"

#include <QByteArrayView>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QList>
#include <QScreen>

#include <clocale>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <mutex>
#include <stdlib.h>
#ifdef Q_OS_UNIX
#include <langinfo.h>
#include <unistd.h>
#endif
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

#ifdef Q_OS_UNIX
// The signals that end a program started from a session (its terminal closed, Ctrl+C, a logout)
// while the stop-gap runtime folder stands, and what they did before.
const int endingSignals[] = {SIGHUP, SIGINT, SIGTERM};
struct sigaction beforeGuard[std::size(endingSignals)];
bool signalsGuarded = false;
// The folder's path for the signal handler, which may call nothing but the system.
QByteArray signalledFolder;

// The folder goes with the program, which then ends as the signal asks (the handler is reset on
// entry, and the signal raised again is taken once it returns).
void removeFolderAndEnd(int signal)
{
    rmdir(signalledFolder.constData());
    raise(signal);
}

// Only where the signal would end the program: one that a caller left ignored (nohup's hang-up)
// stays ignored.
void guardSignals()
{
    struct sigaction removing = {};
    removing.sa_handler = &removeFolderAndEnd;
    removing.sa_flags = SA_RESETHAND;
    sigemptyset(&removing.sa_mask);
    for (std::size_t i = 0; i < std::size(endingSignals); ++i) {
        sigaction(endingSignals[i], nullptr, &beforeGuard[i]);
        if (beforeGuard[i].sa_handler == SIG_DFL)
            sigaction(endingSignals[i], &removing, nullptr);
    }
    signalsGuarded = true;
}

void unguardSignals()
{
    if (!std::exchange(signalsGuarded, false))
        return;
    for (std::size_t i = 0; i < std::size(endingSignals); ++i)
        sigaction(endingSignals[i], &beforeGuard[i], nullptr);
}
#endif

QList<HeldMessage> takeHeldMessages()
{
    const std::lock_guard lock(heldLock);
    return std::exchange(heldMessages, {});
}

// On Linux and the like a platform needs a display, and with none named Qt's only word is that
// it could not connect to "".
bool needsDisplayNamed(int argc, char **argv)
{
#if defined(Q_OS_UNIX) && !defined(Q_OS_DARWIN) && !defined(Q_OS_WASM)
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "WAYLAND_SOCKET", "QT_QPA_PLATFORM"}) {
        if (!qEnvironmentVariableIsEmpty(name))
            return false;
    }
    for (int i = 1; i < argc; ++i) {
        const QByteArrayView argument(argv[i]);
        for (const char *option : {"-platform", "--platform", "-display", "--display"}) {
            if (argument == option)
                return false;
        }
    }
    return true;
#else
    Q_UNUSED(argc);
    Q_UNUSED(argv);
    return false;
#endif
}

} // namespace

StartupGuard::StartupGuard(int argc, char **argv)
{
    guard = this;
    if (needsDisplayNamed(argc, argv))
        cannotStart(QStringLiteral("no display is named (set DISPLAY or WAYLAND_DISPLAY, or run "
                                   "with -platform offscreen)"));
#ifdef Q_OS_UNIX
    // Qt works in UTF-8; without a UTF-8 locale, Qt 6.4 gives the X server the window titles
    // garbled, and from 6.8 on Qt switches to C.UTF-8 itself, saying so first thing on every
    // start. The program takes C.UTF-8 for its characters before Qt looks. A session's locale
    // that names one not installed (in LANG, LC_CTYPE or any other) leaves the whole of it at "C":
    // the program takes C.UTF-8 for all of it then.
    if (!std::setlocale(LC_ALL, ""))
        qputenv("LC_ALL", "C.UTF-8");
    else if (std::strcmp(nl_langinfo(CODESET), "UTF-8") != 0)
        qputenv(qEnvironmentVariableIsSet("LC_ALL") ? "LC_ALL" : "LC_CTYPE", "C.UTF-8");
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    // The two places the bus library looks before it starts a bus of its own.
    if (!qEnvironmentVariableIsSet("DBUS_SESSION_BUS_ADDRESS") &&
        (runtime.isEmpty() || !QFileInfo::exists(runtime + QStringLiteral("/bus"))))
        qputenv("DBUS_SESSION_BUS_ADDRESS", "disabled:");
    if (runtime.isEmpty()) {
        // Made by hand: Qt's temporary folder, before the application object, upsets the leak
        // checker's view of thread storage.
        // The signals that end the program are guarded first: one that comes as the folder is
        // made finds the folder's name in place.
        signalledFolder = QFile::encodeName(QDir::tempPath()) + "/bottle-runtime-XXXXXX";
        guardSignals();
        if (mkdtemp(signalledFolder.data())) {
            m_stopgapRuntime = QFile::decodeName(signalledFolder);
            qputenv("XDG_RUNTIME_DIR", signalledFolder);
        } else {
            unguardSignals();
        }
    }
#endif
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
#ifndef Q_OS_WASM
    // Qt takes any number for a scale, zero and less included, and shows the windows at it, too
    // small to see or to use. (In a page, the person's zoom sets it, and changes it at will.)
    // Below half their size, the windows' smallest texts, 11 pixels high, would take fewer than
    // 5.5 of the screen's.
    constexpr qreal smallestScale = 0.5;
    const qreal scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    if (!(scale >= smallestScale)) {
        QString why = QStringLiteral("the screen's scale, %1, is too small to show the windows "
                                     "(it must be at least %2)")
                          .arg(scale)
                          .arg(smallestScale);
        if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
            why += QStringLiteral(": QT_SCALE_FACTOR=") + qEnvironmentVariable("QT_SCALE_FACTOR");
        cannotStart(why);
    }
#endif
    stopHolding();
    // What was said up to Qt's last word on loading a platform plugin was said while trying the
    // ones that did not start.
    qsizetype first = 0;
    for (qsizetype i = 0; i < held.size(); ++i) {
        if (held[i].category == "qt.qpa.plugin")
            first = i + 1;
    }
    for (const HeldMessage &message : held.sliced(first)) {
        const QMessageLogContext context(nullptr, 0, nullptr, message.category.constData());
        m_previous(message.type, context, message.text);
    }
}

void StartupGuard::stopHolding()
{
    m_holding = false;
    qInstallMessageHandler(m_previous);
    removeStopgapRuntime();
}

void StartupGuard::removeStopgapRuntime()
{
    if (m_stopgapRuntime.isEmpty())
        return;
    qunsetenv("XDG_RUNTIME_DIR");
    QDir(std::exchange(m_stopgapRuntime, {})).removeRecursively();
#ifdef Q_OS_UNIX
    // Only now: a signal that comes while it is removed removes what is left.
    unguardSignals();
#endif
}

void StartupGuard::cannotStart(const QString &why)
{
    removeStopgapRuntime();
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
    // No platform could start: the first thing Qt said while it tried tells why.
    const QString why = heldMessages.isEmpty() ? qFormatLogMessage(type, context, message)
                                               : heldMessages.constFirst().formatted;
    lock.unlock();
    guard->cannotStart(why);
}
