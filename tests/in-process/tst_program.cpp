#include "bottle.h"
#include "support.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QRadioButton>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QUuid>

#include <algorithm>
#include <optional>
#include <signal.h>

using namespace Qt::StringLiterals;

namespace {

const QString Program = QStringLiteral(BOTTLE_EXECUTABLE);

// Runs a command to its end and gives what it printed, or nothing when it failed.
std::optional<QString> run(const QString &command, const QStringList &arguments,
                           const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(command, arguments);
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

// Changes an environment as a test row says: "NAME=value" sets a variable, "NAME" removes it.
void change(QProcessEnvironment &env, const QStringList &changes)
{
    for (const QString &item : changes) {
        if (item.contains(u'='))
            env.insert(item.section(u'=', 0, 0), item.section(u'=', 1));
        else
            env.remove(item);
    }
}

// What the program touches beyond reading, as strace sees it: every file it creates, changes or
// opens for writing, every socket it opens and every address it connects to or binds.
const QString TracedCalls = QStringLiteral(
    "open,openat,openat2,creat,mkdir,mkdirat,rename,renameat,renameat2,link,linkat,symlink,"
    "symlinkat,unlink,unlinkat,truncate,socket,connect,bind");

// The calls in strace's logs of one run that keep state or talk to anything but the X server:
// writing outside the platform's own places (the fontconfig caches, the XDG runtime folder), a
// socket other than a local one, an address other than the display's. Logs without the display's
// connection were not read right, and say so.
QStringList stateKept(const QString &traceDir, const QStringList &writable)
{
    static const QRegularExpression call(u"^(\\w+)\\((.*)\\)\\s+= \\d+"_s);
    static const QRegularExpression quoted(u"\"((?:[^\"\\\\]|\\\\.)*)\""_s);
    static const QRegularExpression writing(u"\\b(O_WRONLY|O_RDWR|O_CREAT|O_TRUNC|O_APPEND)\\b"_s);
    static const QRegularExpression display(u"sun_path=@?\"/tmp/\\.X11-unix/X\\d+\""_s);

    const auto allowed = [&writable](const QString &path) {
        return std::any_of(writable.begin(), writable.end(),
                           [&path](const QString &place) { return path.startsWith(place); });
    };
    QStringList kept;
    bool displaySeen = false;
    const QDir dir(traceDir);
    for (const QString &name : dir.entryList({QStringLiteral("trace.*")}, QDir::Files)) {
        QFile log(dir.filePath(name));
        if (!log.open(QIODevice::ReadOnly)) {
            kept.append(u"unreadable log "_s + name);
            continue;
        }
        for (const QString &line : QString::fromUtf8(log.readAll()).split(u'\n')) {
            const QRegularExpressionMatch match = call.match(line);
            if (!match.hasMatch())
                continue;
            const QString function = match.captured(1);
            const QString arguments = match.captured(2);
            bool keeps = false;
            if (function == u"socket") {
                keeps = !arguments.startsWith(u"AF_UNIX");
            } else if (function == u"connect") {
                keeps = !display.match(arguments).hasMatch();
                displaySeen = displaySeen || !keeps;
            } else if (function == u"bind") {
                keeps = true;
            } else if (function.startsWith(u"open") && !arguments.contains(writing)) {
                keeps = false;
            } else {
                // Opened for writing, made, renamed or removed: every path it names must be in
                // one of the writable places.
                for (const QRegularExpressionMatch &path : quoted.globalMatch(arguments))
                    keeps = keeps || !allowed(path.captured(1));
            }
            if (keeps)
                kept.append(line);
        }
    }
    if (!displaySeen)
        kept.append(u"no connection to the display in the logs of "_s + traceDir);
    return kept;
}

// The environment of a program under test on the X server: a person's desktop has a UTF-8
// locale. In the bare C locale Qt gives the X server the title in WM_NAME as raw UTF-8 bytes
// typed as Latin-1, which is not the title xdotool looks for; whatever the caller's locale, the
// program and xdotool run in C.UTF-8, which every Debian has.
QProcessEnvironment onTheDesktop()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("LC_ALL"), QStringLiteral("C.UTF-8"));
    return env;
}

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void cannotStart_data();
    void cannotStart();
    void nothingLeftWhenEndedStarting_data();
    void nothingLeftWhenEndedStarting();
    void quietInNormalUse_data();
    void quietInNormalUse();
    void wholeTestInARealWindow_data();
    void wholeTestInARealWindow();
};

void ProgramTest::cannotStart_data()
{
    // What to change in the environment (see change()), and what the one line must name: the
    // display or the plugin that failed. Beyond that the words are Qt's own, and not checked.
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QString>("said");
    const QStringList noDisplay{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"};
    QTest::newRow("no display named")
        << noDisplay
        << u"^no display is named \\(set DISPLAY or WAYLAND_DISPLAY, or run with -platform "
           "offscreen\\)$"_s;
    QTest::newRow("X display not there") << noDisplay + QStringList{"DISPLAY=:4242"} << u":4242"_s;
    QTest::newRow("plugin not installed") << QStringList{"QT_QPA_PLATFORM=bogus"} << u"bogus"_s;
    // Only a Wayland display named, and not there: Wayland's reason, not X's.
    QTest::newRow("Wayland display not there")
        << noDisplay + QStringList{"WAYLAND_DISPLAY=nowhere"} << u"wl_display.*\\bnowhere\\b"_s;
    QTest::newRow("Wayland asked for, display not there")
        << noDisplay + QStringList{"QT_QPA_PLATFORM=wayland", "WAYLAND_DISPLAY=nowhere"}
        << u"wl_display.*\\bnowhere\\b"_s;
    // Asked for with no Wayland display named: the one Wayland's library tries then.
    QTest::newRow("Wayland asked for, no display named")
        << noDisplay + QStringList{"QT_QPA_PLATFORM=wayland"} << u"wl_display.*\\bwayland-0\\b"_s;
    // The platform starts, but finds no screen to show a window on.
    QTest::newRow("no screen") << noDisplay +
                                      QStringList{
                                          "QT_QPA_PLATFORM=linuxfb:fb=/dev/no-such-framebuffer"}
                               << u"/dev/no-such-framebuffer"_s;
    // A scale at which the windows would show too small to see, or not at all: the display is
    // there.
    for (const char *scale : {"0", "-1", "0.01"}) {
        const QString setting = u"QT_SCALE_FACTOR="_s + QLatin1StringView(scale);
        QTest::addRow("scale %s", scale)
            << QStringList{setting}
            << u"too small.*"_s + QRegularExpression::escape(setting) + u'$';
    }
    // Or so large that the test window would fit on no screen made (8K), or not a number at all.
    for (const char *scale : {"40", "1e308", "inf"}) {
        const QString setting = u"QT_SCALE_FACTOR="_s + QLatin1StringView(scale);
        QTest::addRow("scale %s", scale)
            << QStringList{setting}
            << u"too large.*"_s + QRegularExpression::escape(setting) + u'$';
    }
    QTest::newRow("scale nan") << QStringList{"QT_SCALE_FACTOR=nan"}
                               << u"not a number.*QT_SCALE_FACTOR=nan$"_s;
    // The scale the screen's resolution gives, where a font resolution is set.
    QTest::newRow("font resolution 100000")
        << QStringList{"QT_QPA_PLATFORM=xcb", "QT_FONT_DPI=100000"}
        << u"too large.*QT_FONT_DPI=100000$"_s;
}

void ProgramTest::cannotStart()
{
    QFETCH(QStringList, changes);
    QFETCH(QString, said);
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // No runtime folder named: the program makes a stand-in of its own (where a Wayland client
    // then looks for its display) in the temporary folder, which it must leave as it found it.
    QTemporaryDir temporary;
    env.remove(QStringLiteral("XDG_RUNTIME_DIR"));
    env.insert(QStringLiteral("TMPDIR"), temporary.path());
    change(env, changes);
    QProcess bottle;
    bottle.setProcessEnvironment(env);
    bottle.start(Program, {});
    QVERIFY2(bottle.waitForFinished(15000), "the program did not end within 15 s");
    QCOMPARE(bottle.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    QCOMPARE(bottle.exitCode(), 1);
    const QString line = QString::fromLocal8Bit(bottle.readAllStandardError());
    QVERIFY2(line.endsWith(u'\n') && line.count(u'\n') == 1, qPrintable(line));
    const QString prefix = QStringLiteral("bottle: cannot start: ");
    QVERIFY2(line.startsWith(prefix), qPrintable(line));
    QVERIFY2(QRegularExpression(said).match(line.mid(prefix.size()).chopped(1)).hasMatch(),
             qPrintable(line));
    // Nothing left behind, the program's own stand-in runtime folder included.
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
}

void ProgramTest::nothingLeftWhenEndedStarting_data()
{
    QTest::addColumn<int>("signal");
    QTest::addColumn<bool>("ignored"); // by the caller, as nohup leaves the hang-up
    QTest::newRow("SIGTERM") << int(SIGTERM) << false;
    QTest::newRow("SIGHUP") << int(SIGHUP) << false;
    QTest::newRow("SIGINT") << int(SIGINT) << false;
    // A program started by nohup goes on, and shows its window.
    QTest::newRow("SIGHUP, ignored") << int(SIGHUP) << true;
}

// Ended by a signal while it starts, the program leaves nothing behind either: the signal is sent
// as soon as its stand-in runtime folder is there, while it connects to the display. A signal the
// caller ignored stays ignored.
void ProgramTest::nothingLeftWhenEndedStarting()
{
    QFETCH(int, signal);
    QFETCH(bool, ignored);
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run on an X server: on-virtual-screen.sh");
    QTemporaryDir temporary;
    QProcessEnvironment env = onTheDesktop();
    env.remove(u"XDG_RUNTIME_DIR"_s);
    env.insert(u"TMPDIR"_s, temporary.path());
    env.insert(u"QT_QPA_PLATFORM"_s, u"xcb"_s);
    const QDir folder(temporary.path());
    const auto left = [&folder] {
        return folder.entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    };
    QProcess bottle;
    bottle.setProcessEnvironment(env);
    if (ignored)
        bottle.setChildProcessModifier([signal] { ::signal(signal, SIG_IGN); });
    bottle.start(Program, {});
    QVERIFY(bottle.waitForStarted());
    // Looked for without a pause: the folder stands for some milliseconds only. Where it went
    // unseen (this test's process kept from running meanwhile), the signal comes later.
    QDeadlineTimer deadline(5000);
    while (left().isEmpty() && bottle.state() == QProcess::Running && !deadline.hasExpired()) {
    }
    ::kill(pid_t(bottle.processId()), signal);
    if (ignored) {
        const auto shown = run(
            u"xdotool"_s, {"search", "--sync", "--onlyvisible", "--name", "^Пол-бутылки$"}, env);
        QVERIFY2(shown && bottle.state() == QProcess::Running,
                 "the program did not go on to show its window after the ignored signal");
        bottle.terminate();
    }
    QVERIFY2(bottle.waitForFinished(15000), "the program did not end within 15 s of the signal");
    QCOMPARE(bottle.exitStatus(), QProcess::CrashExit); // ended by the signal, as it asks
    QCOMPARE(left(), QStringList());
}

void ProgramTest::quietInNormalUse_data()
{
    QTest::addColumn<QString>("platform");
    QTest::addColumn<QStringList>("changes");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("offscreen") << u"offscreen"_s << QStringList{} << QStringList{};
    // A platform with no fonts at all.
    QTest::newRow("minimal") << u"minimal"_s << QStringList{} << QStringList{};
    // As the program's advice has it where nothing names a display.
    QTest::newRow("-platform offscreen, no display named")
        << u"offscreen"_s << QStringList{"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"}
        << QStringList{"-platform", "offscreen"};
    // Where no desktop bus is named, the bus library would start one that stays, as would the
    // accessibility bridge's own; where no runtime folder is named, Qt would make one and say so.
    QTest::newRow("X without bus or runtime folder")
        << u"xcb"_s << QStringList{"DBUS_SESSION_BUS_ADDRESS", "XDG_RUNTIME_DIR"} << QStringList{};
    // As in a Wayland session without Qt's Wayland plugin: Qt tries it first, then X.
    QTest::newRow("a platform plugin missing before X")
        << u"missing;xcb"_s << QStringList{"XDG_SESSION_TYPE=wayland"} << QStringList{};
    // As in a broken Wayland session: the Wayland display is named but not there.
    QTest::newRow("a Wayland display not there before X")
        << u"wayland;xcb"_s << QStringList{"WAYLAND_DISPLAY=nowhere"} << QStringList{};
}

void ProgramTest::quietInNormalUse()
{
    QFETCH(QString, platform);
    QFETCH(QStringList, changes);
    QFETCH(QStringList, arguments);
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run on an X server: on-virtual-screen.sh");
    // A bus the program started would have inherited its environment, and this mark in it: the
    // daemons of other tests running beside this one do not count.
    const QString mark = u"BOTTLE_TEST_RUN="_s + QUuid::createUuid().toString(QUuid::WithoutBraces);
    const auto busesStarted = [&mark] {
        int count = 0;
        for (const QString &process : QDir(u"/proc"_s).entryList(QDir::Dirs)) {
            QFile name(u"/proc/"_s + process + u"/comm"_s);
            QFile environment(u"/proc/"_s + process + u"/environ"_s);
            if (process.toInt() <= 0 || !name.open(QIODevice::ReadOnly) ||
                !environment.open(QIODevice::ReadOnly))
                continue;
            const QByteArray command = name.readAll().trimmed();
            count += (command == "dbus-launch" || command == "dbus-daemon") &&
                     environment.readAll().split('\0').contains(mark.toUtf8());
        }
        return count;
    };
    QTemporaryDir temporary;
    QProcessEnvironment env = onTheDesktop();
    env.insert(mark.section(u'=', 0, 0), mark.section(u'=', 1));
    env.insert(u"QT_QPA_PLATFORM"_s, platform);
    env.insert(u"TMPDIR"_s, temporary.path());
    change(env, changes);
    QProcess bottle;
    bottle.setProcessEnvironment(env);
    bottle.start(Program, arguments);
    QVERIFY(bottle.waitForStarted());
    if (platform.endsWith(u"xcb")) {
        const auto shown = run(
            u"xdotool"_s, {"search", "--sync", "--onlyvisible", "--name", "^Пол-бутылки$"}, env);
        QVERIFY2(shown, "the test window did not show within 15 s");
    } else {
        QTest::qWait(2000);
    }
    QVERIFY2(bottle.state() == QProcess::Running, "the program ended by itself");
    bottle.terminate();
    QVERIFY(bottle.waitForFinished(15000));
    QCOMPARE(QString::fromLocal8Bit(bottle.readAllStandardError()), QString());
    QCOMPARE(QDir(temporary.path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot),
             QStringList());
    const int busesLeft = busesStarted();
    QVERIFY2(busesLeft == 0, qPrintable(u"bus daemons left running: %1"_s.arg(busesLeft)));
}

void ProgramTest::wholeTestInARealWindow_data()
{
    // Whether it runs under strace, the program's locale (changes to the C.UTF-8 of xdotool, see
    // change()), and the keyboard's layout: none where the ratings are clicked, else the layout
    // they are typed on.
    QTest::addColumn<bool>("traced");
    QTest::addColumn<QStringList>("locale");
    QTest::addColumn<QString>("keyboard");
    QTest::newRow("as it is") << false << QStringList() << QString();
    // Keeping no state: no setting, no log, no file of its own, and nothing to talk to but the
    // display. It runs in a home and a runtime folder of its own and with no desktop bus, whose
    // socket Qt's accessibility bridge would open (and, where there is none, start one).
    QTest::newRow("under strace") << true << QStringList() << QString();
    // The title reaches the X server whole in a locale whose characters are not UTF-8, and in one
    // that names a locale not installed for any of its parts, which leaves the whole of it at "C".
    QTest::newRow("in the C locale") << false << QStringList{"LC_ALL=C"} << QString();
    QTest::newRow("LANG not installed")
        << false << QStringList{"LC_ALL", "LC_CTYPE", "LANG=xx_XX.UTF-8"} << QString();
    QTest::newRow("LC_MESSAGES not installed")
        << false << QStringList{"LC_ALL", "LANG=C.UTF-8", "LC_MESSAGES=xx_XX.UTF-8"} << QString();
    // Where the top row's digits take Shift.
    QTest::newRow("typed on a French keyboard") << false << QStringList() << u"fr"_s;
    // Where the number row types digits of its own, and no ASCII digit on any level.
    QTest::newRow("typed on a Persian keyboard") << false << QStringList() << u"ir"_s;
}

void ProgramTest::wholeTestInARealWindow()
{
    QFETCH(bool, traced);
    QFETCH(QStringList, locale);
    QFETCH(QString, keyboard);
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool");

    // Where the rating buttons and «Выход» are, measured on a window laid out here alike.
    TForm1 layout;
    layout.show();
    QVERIFY(QTest::qWaitForWindowExposed(&layout));
    const auto place = [&layout](QWidget *widget, QPoint at) { return widget->mapTo(&layout, at); };
    QList<QPoint> ratings;
    const auto rows = layout.ratingRows();
    const QList<int> chosen{4, 2, 5, 3};
    for (int i = 0; i < int(rows.size()); ++i) {
        QRadioButton *button = rows[i]->button(chosen[i] - 1);
        ratings.append(place(button, clickPoint(button)));
    }
    const QPoint exit = place(layout.BitBtn1, layout.BitBtn1->rect().center());

    // The X server the test runs beside; this test itself draws offscreen.
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run on an X server: on-virtual-screen.sh");
    QProcessEnvironment env = onTheDesktop();
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    if (!keyboard.isEmpty()) {
        QVERIFY(run(u"setxkbmap"_s, {"-layout", keyboard}, env));
        QVERIFY(run(u"setxkbmap"_s, {"-query"}, env).value_or(QString()).contains(keyboard));
    }
    const auto usLayoutAgain = qScopeGuard([&] {
        if (!keyboard.isEmpty())
            run(u"setxkbmap"_s, {"-layout", "us"}, env);
    });
    QProcessEnvironment programEnv = env;
    change(programEnv, locale);
    QProcess bottle;
    QTemporaryDir scratch;
    QStringList writable;
    if (traced) {
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("strace")).isEmpty(), "strace");
        const QDir places(scratch.path());
        const QString home = places.filePath(QStringLiteral("home"));
        const QString runtime = places.filePath(QStringLiteral("runtime"));
        QVERIFY(places.mkpath(home) && places.mkpath(runtime));
        QVERIFY(
            QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
        writable = {runtime + u'/', home + u"/.cache/fontconfig/"_s, u"/var/cache/fontconfig/"_s};
        QProcessEnvironment clean;
        for (const char *name : {"PATH", "DISPLAY", "LC_ALL", "LSAN_OPTIONS", "UBSAN_OPTIONS"}) {
            if (programEnv.contains(QString::fromLatin1(name)))
                clean.insert(QString::fromLatin1(name),
                             programEnv.value(QString::fromLatin1(name)));
        }
        clean.insert(QStringLiteral("HOME"), home);
        clean.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
        clean.insert(QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("disabled:"));
#ifdef __SANITIZE_ADDRESS__
        // The leak check stops the program's threads by tracing them, which it cannot do while
        // strace does; the rest of AddressSanitizer goes on.
        clean.insert(QStringLiteral("ASAN_OPTIONS"), QStringLiteral("detect_leaks=0"));
#endif
        bottle.setProcessEnvironment(clean);
        bottle.setWorkingDirectory(scratch.path());
        bottle.start(QStringLiteral("strace"),
                     {"-ff", "-qq", "-z", "-o", places.filePath(QStringLiteral("trace")), "-e",
                      "trace=" + TracedCalls, Program});
    } else {
        bottle.setProcessEnvironment(programEnv);
        bottle.start(Program, {});
    }
    QVERIFY(bottle.waitForStarted());

    const auto xdotool = [&env](const QStringList &arguments) {
        return run(QStringLiteral("xdotool"), arguments, env);
    };
    const auto found = [&xdotool](const QString &title) {
        return xdotool({"search", "--sync", "--onlyvisible", "--name", u'^' + title + u'$'})
            .value_or(QString())
            .section(u'\n', 0, 0);
    };
    const QString window = found(QStringLiteral("Пол-бутылки"));
    QVERIFY2(!window.isEmpty(), "the test window «Пол-бутылки» did not show within 15 s");
    const auto clickAt = [&](QPoint at) {
        return xdotool({"mousemove", "--window", window, QString::number(at.x()),
                        QString::number(at.y()), "click", "1"})
            .has_value();
    };
    if (keyboard.isEmpty()) {
        for (QPoint at : ratings) {
            QVERIFY(clickAt(at));
            QTest::qWait(100);
        }
    } else {
        // The keyboard starts in row 1; Tab goes on to the row each rating opens.
        QVERIFY(xdotool({"windowfocus", "--sync", window}));
        QStringList typed;
        for (int rating : chosen)
            typed.append(keyboard == u"ir" ? QString(QChar(0x06f0 + rating))
                                           : QString::number(rating));
        QVERIFY(xdotool({"type", "--delay", "100", typed.join(u'\t')}));
    }

    // The end-of-test dialog is captioned with the program's title.
    const QString dialog = found(QStringLiteral("bottle"));
    QVERIFY2(!dialog.isEmpty(), "no window captioned «bottle» (the end notice) showed within 15 s");
    QVERIFY(xdotool({"windowfocus", "--sync", dialog}));
    QVERIFY(xdotool({"key", "Return"}));
    QTRY_VERIFY2(!xdotool({"search", "--onlyvisible", "--name", "^bottle$"}),
                 "the end notice did not close after Return");

    QVERIFY(clickAt(exit));
    QVERIFY2(bottle.waitForFinished(15000), "the program did not end within 15 s of «Выход»");
    QCOMPARE(bottle.exitStatus(), QProcess::NormalExit);
    QCOMPARE(bottle.exitCode(), 0);
    if (traced) {
        const QStringList kept = stateKept(scratch.path(), writable);
        QVERIFY2(kept.isEmpty(), qPrintable(kept.join(u'\n')));
    }
}

BOTTLE_TEST_MAIN(ProgramTest)
#include "tst_program.moc"
