#include "bottle.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"
#include "widgets/messages.h"

#include <QMessageBox>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QScreen>
#include <QWindow>

#include <array>
#include <cmath>
#include <map>

using namespace Qt::StringLiterals;

// Under a real window manager, which puts a frame and a title bar round every window; or under a
// Wayland compositor, where Qt draws them.
class FrameTest : public QObject
{
    Q_OBJECT

private slots:
    void init() { makeWindows(); }
    void cleanup() { destroyWindows(); }

    void outerGeometry_data();
    void outerGeometry();
    void noticeInTheMiddle();
    void modalMinimisedTogether_data();
    void modalMinimisedTogether();
    void windowManagerHints_data();
    void windowManagerHints();
};

void FrameTest::outerGeometry_data()
{
    addDesignedWindows();
}

namespace {

// Where the windows go on a screen too small for the design (in logical pixels, by the screen's
// size): moved the least distance inside it, or to its top left along a side it is too small for.
QRect placed(int window, const QRect &designed)
{
    const QSize screen = QGuiApplication::primaryScreen()->availableGeometry().size();
    const std::map<std::pair<int, int>, std::array<QRect, 3>> moved{
        {{800, 600},
         {QRect(192, 116, 608, 484), QRect(445, 225, 355, 224), QRect(552, 449, 248, 151)}},
        // At a scale, a logical pixel inside. 1280 x 1024 at twice the pixels:
        {{640, 512},
         {QRect(31, 27, 608, 484), QRect(284, 225, 355, 224), QRect(391, 360, 248, 151)}},
        // 1024 x 768 at twice the pixels: the test window is larger than the screen.
        {{512, 384}, {QRect(1, 1, 608, 484), QRect(156, 159, 355, 224), QRect(263, 232, 248, 151)}},
        // 1280 x 1024 at three times.
        {{427, 341}, {QRect(1, 1, 608, 484), QRect(71, 116, 355, 224), QRect(178, 189, 248, 151)}},
    };
    const auto found = moved.find({screen.width(), screen.height()});
    return found == moved.end() ? designed : found->second.at(window - 1);
}

QString output(const QString &program, const QStringList &arguments)
{
    QProcess process;
    process.start(program, arguments);
    process.waitForFinished(5000);
    return QString::fromUtf8(process.readAllStandardOutput());
}

// A window's place and size in the screen's own pixels, as the X server has it; "-root" for the
// whole screen.
QRect nativeGeometry(const QString &window)
{
    const QString info = output(u"xwininfo"_s, window == u"-root" ? QStringList{window}
                                                                  : QStringList{"-id", window});
    const auto field = [&info](const char *name) {
        return QRegularExpression(QString::fromLatin1(name) + u":\\s*(\\d+)"_s)
            .match(info)
            .captured(1)
            .toInt();
    };
    return QRect(field("Absolute upper-left X"), field("Absolute upper-left Y"), field("Width"),
                 field("Height"));
}

// The whole window, frame included, in the screen's own pixels, as the X server and the window
// manager have it: the window's place and size, and the frame's extents round it.
QRect nativeFrame(const QWidget *window)
{
    const QString id = QString::number(window->winId());
    const QStringList extents = output(u"xprop"_s, {"-id", id, "_NET_FRAME_EXTENTS"})
                                    .section(u'=', 1)
                                    .split(u',', Qt::SkipEmptyParts);
    if (extents.size() != 4)
        return {};
    return nativeGeometry(id).marginsAdded(
        QMargins(extents[0].toInt(), extents[2].toInt(), extents[1].toInt(), extents[3].toInt()));
}

// On Wayland the compositor places the windows, wherever the program asks for them.
bool windowsArePlaced()
{
    return QGuiApplication::platformName() != u"wayland";
}

} // namespace

void FrameTest::outerGeometry()
{
    QFETCH(int, window);
    // Each as the program shows it: the rules and about windows modally over the test window.
    Form *form = designedWindow(window);
    const QRect expected = placed(window, form->outerGeometry());

    if (form == Form1) {
        form->show();
    } else {
        QVERIFY(QTest::qWaitForWindowActive(Form1));
        form->showModal(Form1);
    }
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The frame is there, and the whole window, frame included, has the designed place and size.
    QTRY_VERIFY2(form->frameGeometry() != form->geometry(), "the window got no frame");
    QTRY_VERIFY2(form->geometry().height() < expected.height(),
                 "the window was not fitted to its frame");
    if (!windowsArePlaced()) {
        QTRY_COMPARE(form->frameGeometry().size(), expected.size());
        return;
    }
    // In the screen's own pixels: exact at scale 1. At another, within a logical pixel: Qt sizes
    // a window, and reports the frame's edges round it, in whole logical pixels, and the window
    // manager's frame may be an odd number of the screen's pixels wide.
    const qreal scale = form->devicePixelRatioF();
    const QSize wanted(std::lround(expected.width() * scale),
                       std::lround(expected.height() * scale));
    const int devicePixels = scale == 1.0 ? 0 : int(std::ceil(scale));
    const auto nearWanted = [&] {
        const QSize actual = nativeFrame(form).size();
        return std::abs(actual.width() - wanted.width()) <= devicePixels &&
               std::abs(actual.height() - wanted.height()) <= devicePixels;
    };
    QTRY_VERIFY2(nearWanted(),
                 qPrintable(u"%1x%2 device pixels for %3x%4"_s.arg(nativeFrame(form).width())
                                .arg(nativeFrame(form).height())
                                .arg(wanted.width())
                                .arg(wanted.height())));
    // Qt gives the frame in whole logical pixels: at a scale, each edge within one of its place.
    // The window manager may move the window after it has sized it.
    const int slack = scale == 1.0 ? 0 : 1;
    const auto near = [slack](int actual, int wanted) {
        return std::abs(actual - wanted) <= slack;
    };
    const auto atItsPlace = [&] {
        const QRect frame = form->frameGeometry();
        return near(frame.left(), expected.left()) && near(frame.top(), expected.top()) &&
               near(frame.right(), expected.right()) && near(frame.bottom(), expected.bottom());
    };
    QTRY_VERIFY2(atItsPlace(),
                 qPrintable(u"the frame is at %1,%2 %3x%4"_s.arg(form->frameGeometry().x())
                                .arg(form->frameGeometry().y())
                                .arg(form->frameGeometry().width())
                                .arg(form->frameGeometry().height())));
    // Its title bar and close box on the screen to the screen's own pixel, and the whole window
    // where it fits.
    const QRect native = nativeFrame(form);
    const QRect screen = nativeGeometry(u"-root"_s);
    const QString where =
        u"the frame is at %1,%2 %3x%4 on a screen of %5x%6 device pixels"_s.arg(native.x())
            .arg(native.y())
            .arg(native.width())
            .arg(native.height())
            .arg(screen.width())
            .arg(screen.height());
    QVERIFY2(screen.contains(native.topLeft()), qPrintable(where));
    if (native.width() <= screen.width() && native.height() <= screen.height())
        QVERIFY2(screen.contains(native), qPrintable(where));
}

void FrameTest::noticeInTheMiddle()
{
    if (!windowsArePlaced())
        QSKIP("the compositor places the windows");
    // As at the end of a test: the test window, long framed, has the keyboard.
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_VERIFY2(!Form1->windowHandle()->frameMargins().isNull(), "the test window got no frame");
    showMessage(QStringLiteral("Конец теста"), QString(), Form1);
    auto *notice = qobject_cast<QMessageBox *>(modalShown());
    QVERIFY2(notice, "the notice did not show");
    // The frame as the window system has it now: the widget's own copy is brought up to date only
    // by the box's next move or resize, which may never come once the window manager has framed it.
    const QWindow *window = notice->windowHandle();
    QTRY_VERIFY2(window->frameGeometry() != window->geometry(), "the notice got no frame");
    const QRect frame = window->frameGeometry();
    const QPoint offCentre = frame.center() - notice->screen()->geometry().center();
    QVERIFY2(notice->screen()->availableGeometry().contains(frame),
             "the notice is not wholly on the screen");
    notice->buttons().constFirst()->click();
    QVERIFY2(
        offCentre.manhattanLength() <= 2,
        qPrintable(u"the notice's frame is %1,%2 off the middle of the screen"_s.arg(offCentre.x())
                       .arg(offCentre.y())));
}

void FrameTest::modalMinimisedTogether_data()
{
    QTest::addColumn<int>("window"); // 0: the end notice
    QTest::newRow("rules window") << 2;
    QTest::newRow("about window") << 3;
    QTest::newRow("end notice") << 0;
}

// A modal window minimised by its title bar's box takes the test window with it, and the test
// window restored brings it back: never a test window left on the screen that takes no input.
void FrameTest::modalMinimisedTogether()
{
    if (!windowsArePlaced())
        QSKIP("the compositor minimises windows");
    QFETCH(int, window);
    // As a person finds the test window: shown, and made the active window by the window manager,
    // which until then may still act on Qt's request to raise it.
    const auto activeWindow = [] { return output(u"xdotool"_s, {"getactivewindow"}).trimmed(); };
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QTRY_COMPARE(activeWindow(), QString::number(Form1->winId()));
    if (window)
        designedWindow(window)->showModal(Form1);
    else
        showMessage(QStringLiteral("Конец теста"), QString(), Form1);
    QWidget *modal = modalShown();
    QVERIFY2(modal, "the modal window did not show");
    // Its title bar, with the box a person clicks, is there once the window manager has framed it
    // and made it the active window.
    QTRY_VERIFY2(!modal->windowHandle()->frameMargins().isNull(), "the modal window got no frame");
    QTRY_COMPARE(activeWindow(), QString::number(modal->winId()));
    // And Qt has handled all that the window manager did: the activations Qt asks for once the
    // window is mapped, and when the covered window loses the focus (passed on to the modal
    // window), must reach the window manager before the box's click, or it would restore the
    // window. Qt takes the window for active on its own first request, before the focus moves.
    QGuiApplication::sync();
    QVERIFY(modal->isActiveWindow());
    // As the title bar's box asks the window manager, and as the window list restores a window.
    const auto xdotool = [](const QString &command, const QWidget *target) {
        return QProcess::execute(u"xdotool"_s, {command, QString::number(target->winId())}) == 0;
    };
    QVERIFY(xdotool(u"windowminimize"_s, modal));
    QTRY_VERIFY2(modal->isMinimized(), "the modal window was not minimised");
    QTRY_VERIFY2(Form1->isMinimized(), "the test window stayed on the screen");
    QVERIFY(xdotool(u"windowactivate"_s, Form1));
    QTRY_VERIFY2(!Form1->isMinimized() && !modal->isMinimized(),
                 "the test window and the modal window did not come back together");
    QTRY_COMPARE(QApplication::activeModalWidget(), modal);
    QTRY_COMPARE(QApplication::activeWindow(), modal);
    // Minimised is not closed: closed after it came back, it gives the test window the keyboard
    // again, as it does when it closes at once; also where it closes while another program is
    // active (by an assistive tool), with no window manager's fallback to give it.
    QProcess other;
    other.start(u"xmessage"_s, {"-name", "another program", "another program"});
    QVERIFY(other.waitForStarted());
    const auto stopOther = qScopeGuard([&other] {
        other.kill();
        other.waitForFinished();
    });
    const QString otherWindow = output(u"xdotool"_s, {"search", "--sync", "--onlyvisible",
                                                      "--classname", "another program"})
                                    .section(u'\n', 0, 0);
    QVERIFY2(!otherWindow.isEmpty(), "the other program's window did not show");
    QVERIFY(QProcess::execute(u"xdotool"_s, {"windowactivate", "--sync", otherWindow}) == 0);
    QTRY_COMPARE(activeWindow(), otherWindow);
    QTRY_VERIFY(!QApplication::activeWindow());
    modal->close();
    QTRY_COMPARE(activeWindow(), QString::number(Form1->winId()));
    QTRY_COMPARE(QApplication::activeWindow(), Form1);
}

void FrameTest::windowManagerHints_data()
{
    // The window (0: the end notice), its type, and the title bar's boxes it asks for.
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("type");
    QTest::addColumn<QStringList>("boxes");
    const QStringList all{"minimise", "maximise", "close"};
    QTest::newRow("test window") << 1 << u"NORMAL"_s << all;
    QTest::newRow("rules window") << 2 << u"DIALOG"_s << all;
    QTest::newRow("about window") << 3 << u"DIALOG"_s << all;
    QTest::newRow("end notice") << 0 << u"DIALOG"_s << QStringList{"close"};
}

// What each window, shown as the program shows it, asks the window manager for: its type, and
// the boxes of its title bar, as the Motif hints give them (the window's functions; none given is
// all of them).
void FrameTest::windowManagerHints()
{
    if (!windowsArePlaced())
        QSKIP("the compositor's decorations are Qt's own");
    QFETCH(int, window);
    QFETCH(QString, type);
    QFETCH(QStringList, boxes);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QWidget *shown = Form1;
    if (window == 0) {
        showMessage(QStringLiteral("Конец теста"), QString(), Form1);
        shown = modalShown();
    } else if (window != 1) {
        designedWindow(window)->showModal(Form1);
        shown = modalShown();
    }
    QVERIFY2(shown, "the window did not show");
    const QString id = QString::number(shown->winId());
    const QString types = output(u"xprop"_s, {"-id", id, "_NET_WM_WINDOW_TYPE"});
    // Qt adds the normal type after any other, for window managers that know no other.
    QVERIFY2(types.section(u'=', 1).trimmed().startsWith(u"_NET_WM_WINDOW_TYPE_"_s + type),
             qPrintable(types));

    const QStringList motif = output(u"xprop"_s, {"-id", id, "_MOTIF_WM_HINTS"})
                                  .section(u'=', 1)
                                  .split(u',', Qt::SkipEmptyParts);
    enum : uint { Functions = 1, AllFunctions = 1, Minimise = 8, Maximise = 16, Close = 32 };
    uint functions = AllFunctions;
    if (motif.size() >= 2 && (motif[0].trimmed().toUInt(nullptr, 16) & Functions))
        functions = motif[1].trimmed().toUInt(nullptr, 16);
    const auto asks = [functions](uint function) {
        return (functions & AllFunctions) || (functions & function);
    };
    QStringList asked;
    if (asks(Minimise))
        asked.append(u"minimise"_s);
    if (asks(Maximise))
        asked.append(u"maximise"_s);
    if (asks(Close))
        asked.append(u"close"_s);
    QCOMPARE(asked, boxes);
    if (shown != Form1)
        shown->close();
}

BOTTLE_TEST_MAIN(FrameTest)
#include "tst_frame.moc"
