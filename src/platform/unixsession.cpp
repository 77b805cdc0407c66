#include "platform.h"

#include "stopgapruntime.h"

#include <QFileInfo>
#include <QString>

#include <clocale>
#include <cstring>
#include <langinfo.h>

// A Unix session's set-up, Linux's and the page's alike (a page's C library is a Unix one too).

namespace Platform {

// Where the session's locale is not UTF-8, the program takes C.UTF-8 for its characters, as Qt 6.8
// would with a warning; where it names a locale that is not installed, C.UTF-8 for all. Where the
// session has no desktop bus, the accessibility bridge would start one that outlives the program;
// it is left without one instead. Where it names no runtime folder, the program gives Qt a
// stop-gap. A session that has them is left as it is.
void prepareSession()
{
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
    if (runtime.isEmpty())
        makeStopgapRuntime();
}

void endStartup()
{
    removeStopgapRuntime();
}

} // namespace Platform
