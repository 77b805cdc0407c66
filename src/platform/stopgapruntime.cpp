#include "stopgapruntime.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QString>

#include <csignal>
#include <iterator>
#include <stdlib.h>
#include <unistd.h>
#include <utility>

namespace {

QString stopgapFolder;

// The signals that end a program started from a session (its terminal closed, Ctrl+C, a logout)
// while the folder stands, and what they did before.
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

} // namespace

void makeStopgapRuntime()
{
    // Made by hand: Qt's temporary folder, before the application object, upsets the leak
    // checker's view of thread storage.
    // The signals that end the program are guarded first: one that comes as the folder is made
    // finds the folder's name in place.
    signalledFolder = QFile::encodeName(QDir::tempPath()) + "/bottle-runtime-XXXXXX";
    guardSignals();
    if (mkdtemp(signalledFolder.data())) {
        stopgapFolder = QFile::decodeName(signalledFolder);
        qputenv("XDG_RUNTIME_DIR", signalledFolder);
    } else {
        unguardSignals();
    }
}

void removeStopgapRuntime()
{
    if (stopgapFolder.isEmpty())
        return;
    qunsetenv("XDG_RUNTIME_DIR");
    QDir(std::exchange(stopgapFolder, {})).removeRecursively();
    // Only now: a signal that comes while it is removed removes what is left.
    unguardSignals();
}
