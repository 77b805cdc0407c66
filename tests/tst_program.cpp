/*
 * Starts the built program as a separate process and judges it from outside, by its exit status,
 * its error output and the windows it opens. One test takes the display settings away and expects
 * a short refusal; the other works the real window through xdotool. The click points come from a
 * second form laid out inside the test process, so they hold only while both processes lay the
 * form out alike.
 */
#include "bottle.h"
#include "support.h"

#include <QProcess>
#include <QRadioButton>
#include <QStandardPaths>

#include <optional>

namespace {

const QString Program = QStringLiteral(BOTTLE_EXECUTABLE);

// Runs a command to its end and gives what it printed, or nothing when it failed.
std::optional<QString> run(const QString &command, const QStringList &arguments,
                           const QProcessEnvironment &env)
{
    QProcess process;
    process.setProcessEnvironment(env);
    process.start(command, arguments);
    // The wait also fails when the command could not be started, so a missing tool, a timeout, a
    // crash and a non-zero exit code all end as nullopt.
    if (!process.waitForFinished(15000) || process.exitStatus() != QProcess::NormalExit ||
        process.exitCode() != 0) {
        process.kill();
        return std::nullopt;
    }
    return QString::fromUtf8(process.readAllStandardOutput()).trimmed();
}

} // namespace

class ProgramTest : public QObject
{
    Q_OBJECT

private slots:
    void withoutDisplay();
    void wholeTestInARealWindow();
};

void ProgramTest::withoutDisplay()
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // With any of these left in place Qt could still find a platform to draw on, and the program
    // would start instead of refusing.
    for (const char *name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM"})
        env.remove(QString::fromLatin1(name));
    QProcess bottle;
    bottle.setProcessEnvironment(env);
    bottle.start(Program, {});
    QVERIFY(bottle.waitForFinished(15000));
    QCOMPARE(bottle.exitStatus(), QProcess::NormalExit); // no abort, no core dump
    QCOMPARE(bottle.exitCode(), 1);
    const QString said = QString::fromUtf8(bottle.readAllStandardError());
    // One newline in all, and that at the very end, means the message is exactly one line.
    QCOMPARE(said.count(u'\n'), 1);
    QVERIFY(said.endsWith(u'\n'));
    QVERIFY2(said.contains(u"display"), qPrintable(said));
}

void ProgramTest::wholeTestInARealWindow()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty(), "xdotool");

    // Where the rating buttons and «Выход» are, measured on a window laid out here alike.
    TForm1 layout;
    layout.show();
    QVERIFY(QTest::qWaitForWindowExposed(&layout));
    const auto place = [&layout](QWidget *widget, QPoint at) { return widget->mapTo(&layout, at); };
    QList<QPoint> ratings;
    const QList<RatingGroup *> rows{layout.RadioGroup1, layout.RadioGroup2, layout.RadioGroup3,
                                    layout.RadioGroup4};
    // Ratings count from 1 and buttons from 0: the 4 for the first row presses button(3).
    const QList<int> chosen{4, 2, 5, 3};
    for (int i = 0; i < rows.size(); ++i) {
        QRadioButton *button = rows[i]->button(chosen[i] - 1);
        ratings.append(place(button, clickPoint(button)));
    }
    const QPoint exit = place(layout.BitBtn1, layout.BitBtn1->rect().center());

    // The X server the test runs beside; this test itself draws offscreen.
    QVERIFY2(qEnvironmentVariableIsSet("DISPLAY"), "run on an X server: on-virtual-screen.sh");
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // The child would otherwise inherit the offscreen platform and open no window for xdotool to
    // find.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    QProcess bottle;
    bottle.setProcessEnvironment(env);
    bottle.start(Program, {});
    QVERIFY(bottle.waitForStarted());

    const auto xdotool = [&env](const QStringList &arguments) {
        return run(QStringLiteral("xdotool"), arguments, env);
    };
    const auto found = [&xdotool](const QString &title) {
        // With --sync xdotool waits until a window matches, and the time limit in run() bounds
        // that wait. The anchors demand the whole title; of several matches the first id is taken,
        // and a failed search gives an empty string.
        return xdotool({"search", "--sync", "--onlyvisible", "--name", u'^' + title + u'$'})
            .value_or(QString())
            .section(u'\n', 0, 0);
    };
    const QString window = found(QStringLiteral("Пол-бутылки"));
    QVERIFY(!window.isEmpty());
    const auto clickAt = [&](QPoint at) {
        return xdotool({"mousemove", "--window", window, QString::number(at.x()),
                        QString::number(at.y()), "click", "1"})
            .has_value();
    };
    for (QPoint at : ratings) {
        QVERIFY(clickAt(at));
        QTest::qWait(100);
    }

    // The end-of-test dialog is captioned with the program's title.
    const QString dialog = found(QStringLiteral("bottle"));
    QVERIFY2(!dialog.isEmpty(), "the end-of-test dialog came up");
    QVERIFY(xdotool({"windowfocus", "--sync", dialog}));
    QVERIFY(xdotool({"key", "Return"}));
    // Without --sync a search that matches nothing exits with an error, so an empty result here
    // means the dialog has gone; QTRY_VERIFY repeats the search until then.
    QTRY_VERIFY(!xdotool({"search", "--onlyvisible", "--name", "^bottle$"}));

    QVERIFY(clickAt(exit));
    QVERIFY(bottle.waitForFinished(15000));
    QCOMPARE(bottle.exitStatus(), QProcess::NormalExit);
    QCOMPARE(bottle.exitCode(), 0);
}

BOTTLE_TEST_MAIN(ProgramTest)
#include "tst_program.moc"
