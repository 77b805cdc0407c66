#include "bottle.h"
#include "support.h"

#include <QKeyEvent>
#include <QMenuBar>
#include <QMessageBox>
#include <QProcess>
#include <QPushButton>
#include <QRadioButton>
#include <QSignalSpy>
#include <QStandardPaths>

using namespace Qt::StringLiterals;

namespace {

// Counts what the window system reports of a key held down: its repeats, each as the keyboard's
// release and press, and the release of the key at last, which comes after all of them.
class KeyWatch : public QObject
{
public:
    explicit KeyWatch(int key) : m_key(key) { qApp->installEventFilter(this); }
    ~KeyWatch() override { qApp->removeEventFilter(this); }

    int repeats() const { return m_repeats; }
    bool released() const { return m_released; }

    bool eventFilter(QObject *watched, QEvent *event) override
    {
        // Each key event reaches its window, then its widget: counted once, at the window.
        if (event->type() == QEvent::KeyRelease && watched->isWindowType() &&
            static_cast<QKeyEvent *>(event)->key() == m_key) {
            if (static_cast<QKeyEvent *>(event)->isAutoRepeat())
                ++m_repeats;
            else
                m_released = true;
        }
        return false;
    }

private:
    int m_key;
    int m_repeats = 0;
    bool m_released = false;
};

// Types on the X display, as on a real keyboard, while the event loop runs on: xdotool's
// commands, such as "key F10" or "keydown Return sleep 1.5 keyup Return".
bool typeOnTheDisplay(const QStringList &commands)
{
    QProcess xdotool;
    xdotool.start(u"xdotool"_s, commands);
    if (!xdotool.waitForStarted())
        return false;
    return QTest::qWaitFor([&xdotool] { return xdotool.state() == QProcess::NotRunning; }, 15000) &&
           xdotool.exitStatus() == QProcess::NormalExit && xdotool.exitCode() == 0;
}

} // namespace

// Keys from the keyboard of a window system, held down long enough for it to repeat them: on X,
// where the X server repeats them, and on Wayland, where Qt does, in a compositor that gives the
// window the keyboard (on-wayland.sh --keyboard). Either way xdotool types them on the X display.
class HeldKeysTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init() { makeWindows(); }
    void cleanup() { destroyWindows(); }

    void heldReturn_data();
    void heldReturn();
};

void HeldKeysTest::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(u"xdotool"_s).isEmpty(), "xdotool");
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "no X display to type on");
    qInfo("on %s", qPrintable(QGuiApplication::platformName()));
}

void HeldKeysTest::heldReturn_data()
{
    // Where Return is held down: on the end notice, which it closes, leaving the keyboard on
    // «Возврат»; or mid-test on «Возврат», or on «Снова» after F10, where it restarts the test once
    // and leaves the keyboard in row 1. Either way its repeats decide nothing more.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<int>("restarts");
    QTest::newRow("on the end notice") << u"notice"_s << u"3434 0000 Вы реалист"_s << 0;
    QTest::newRow("on «Возврат»") << u"button"_s << u"---- 1000 "_s << 1;
    QTest::newRow("on «Снова» after F10") << u"menu"_s << u"---- 1000 "_s << 1;
}

void HeldKeysTest::heldReturn()
{
    QFETCH(QString, where);
    QFETCH(QString, shown);
    QFETCH(int, restarts);
    // As the window system gives it the keyboard (Qt on Wayland cannot wait for that itself).
    QTRY_VERIFY2(QGuiApplication::focusWindow() == Form1->windowHandle(),
                 "the test window did not get the keyboard");
    chooseRating(Form1->RadioGroup1, 3);
    chooseRating(Form1->RadioGroup2, 4);
    QSignalSpy restarted(Form1->Button1, &QPushButton::clicked);
    QSignalSpy commanded(Form1->N1, &QAction::triggered);
    if (where == u"notice") {
        chooseRating(Form1->RadioGroup3, 3);
        chooseRating(Form1->RadioGroup4, 4);
        QWidget *notice = modalShown();
        QVERIFY2(notice, "the end notice did not show");
        QTRY_VERIFY2(QGuiApplication::focusWindow() == notice->windowHandle(),
                     "the end notice did not get the keyboard");
    } else if (where == u"button") {
        Form1->Button1->setFocus(Qt::TabFocusReason);
    } else {
        QVERIFY(typeOnTheDisplay({u"key"_s, u"F10"_s}));
        QTRY_COMPARE(Form1->MainMenu1->activeAction(), Form1->N1);
    }

    const KeyWatch watch(Qt::Key_Return);
    QVERIFY(typeOnTheDisplay({"keydown", "Return", "sleep", "1.5", "keyup", "Return"}));
    QTRY_VERIFY2(watch.released(), "the release of Return did not come");
    // Qt on Wayland repeats a key in the window it went down in alone: the notice, which closes.
    const bool repeatedWhereItGoes =
        where != u"notice" || QGuiApplication::platformName() == u"xcb";
    QVERIFY2(watch.repeats() >= 5 || !repeatedWhereItGoes,
             qPrintable(u"Return was repeated %1 times in 1.5 s"_s.arg(watch.repeats())));
    qInfo("Return repeated %d times", watch.repeats());

    QCOMPARE(testState(), shown);
    QCOMPARE(restarted.count() + commanded.count(), restarts);
    QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close");
    QCOMPARE(QApplication::focusWidget(),
             restarts ? static_cast<QWidget *>(Form1->RadioGroup1->button(0)) : Form1->Button1);
}

BOTTLE_TEST_MAIN(HeldKeysTest)
#include "tst_heldkeys.moc"
