#include "bottle.h"
#include "platform/messages.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QMessageBox>
#include <QScreen>

// Under a real window manager, which puts a frame and a title bar round every window.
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

void FrameTest::outerGeometry()
{
    QFETCH(int, window);
    QFETCH(QRect, outer);

    Form *form = designedWindow(window);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // The frame is there, and the whole window, frame included, has the designed place and size.
    QTRY_VERIFY2(form->frameGeometry() != form->geometry(), "the window got no frame");
    QTRY_COMPARE(form->frameGeometry(), outer);
    QVERIFY(form->geometry().width() < outer.width());
}

void FrameTest::noticeInTheMiddle()
{
    QPoint offCentre;
    whenModalShows("the notice", [&](QWidget *modal) {
        QTRY_VERIFY2(modal->frameGeometry() != modal->geometry(), "the notice got no frame");
        offCentre = modal->frameGeometry().center() - modal->screen()->geometry().center();
        static_cast<QMessageBox *>(modal)->buttons().constFirst()->click();
    });
    showMessage(QStringLiteral("Конец теста"));
    // Placed before the frame is known, it may sit lower by up to half a title bar.
    QVERIFY2(offCentre.manhattanLength() <= 16, "the notice sits in the middle of the screen");
}

BOTTLE_TEST_MAIN(FrameTest)
#include "tst_frame.moc"
