#include "bottle.h"
#include "platform/messages.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QMessageBox>
#include <QScreen>

#include <array>
#include <map>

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
        // 1280 x 1024 at twice the pixels
        {{640, 512},
         {QRect(32, 28, 608, 484), QRect(285, 225, 355, 224), QRect(392, 361, 248, 151)}},
        // 1024 x 768 at twice the pixels: the test window is larger than the screen.
        {{512, 384}, {QRect(0, 0, 608, 484), QRect(157, 160, 355, 224), QRect(264, 233, 248, 151)}},
    };
    const auto found = moved.find({screen.width(), screen.height()});
    return found == moved.end() ? designed : found->second.at(window - 1);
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
    QFETCH(QRect, outer);
    const QRect expected = placed(window, outer);

    Form *form = designedWindow(window);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The frame is there, and the whole window, frame included, has the designed place and size.
    QTRY_VERIFY2(form->frameGeometry() != form->geometry(), "the window got no frame");
    QTRY_COMPARE(form->frameGeometry().size(), expected.size());
    QVERIFY(form->geometry().width() < expected.width());
    if (!windowsArePlaced())
        return;
    QCOMPARE(form->frameGeometry(), expected);
    // Its title bar and close box on the screen.
    const QRect screen = form->screen()->availableGeometry();
    QVERIFY(screen.contains(form->frameGeometry().topLeft()));
    if (expected.width() <= screen.width() && expected.height() <= screen.height())
        QVERIFY(screen.contains(form->frameGeometry()));
}

void FrameTest::noticeInTheMiddle()
{
    if (!windowsArePlaced())
        QSKIP("the compositor places the windows");
    QPoint offCentre;
    whenModalShows("the notice", [&](QWidget *modal) {
        QTRY_VERIFY2(modal->frameGeometry() != modal->geometry(), "the notice got no frame");
        offCentre = modal->frameGeometry().center() - modal->screen()->geometry().center();
        QVERIFY2(modal->screen()->availableGeometry().contains(modal->frameGeometry()),
                 "the notice is not wholly on the screen");
        static_cast<QMessageBox *>(modal)->buttons().constFirst()->click();
    });
    showMessage(QStringLiteral("Конец теста"));
    // Placed before the frame is known, it may sit lower by up to half a title bar.
    QVERIFY2(offCentre.manhattanLength() <= 16, "the notice sits in the middle of the screen");
}

BOTTLE_TEST_MAIN(FrameTest)
#include "tst_frame.moc"
