#include "bottle.h"
#include "platform/messages.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QMessageBox>
#include <QScreen>

#include <memory>

// Under a real window manager, which puts a frame and a title bar round every window.
class FrameTest : public QObject
{
    Q_OBJECT

private slots:
    void outerGeometry_data();
    void outerGeometry();
    void noticeInTheMiddle();
};

void FrameTest::outerGeometry_data()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QRect>("outer");

    QTest::newRow("test window") << 1 << QRect(204, 153, 608, 484);
    QTest::newRow("rules window") << 2 << QRect(649, 225, 355, 224);
    QTest::newRow("about window") << 3 << QRect(761, 513, 248, 151);
}

void FrameTest::outerGeometry()
{
    QFETCH(int, window);
    QFETCH(QRect, outer);

    std::unique_ptr<Form> form;
    if (window == 1)
        form = std::make_unique<TForm1>();
    else if (window == 2)
        form = std::make_unique<TForm2>();
    else
        form = std::make_unique<TForm3>();
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form.get()));
    // The frame is there, and the whole window, frame included, has the designed place and size.
    QTRY_VERIFY(form->frameGeometry() != form->geometry());
    QTRY_COMPARE(form->frameGeometry(), outer);
    QVERIFY(form->geometry().width() < outer.width());
}

void FrameTest::noticeInTheMiddle()
{
    QPoint offCentre;
    whenModalShows([&](QWidget *modal) {
        QTRY_VERIFY(modal->frameGeometry() != modal->geometry());
        offCentre = modal->frameGeometry().center() - modal->screen()->geometry().center();
        static_cast<QMessageBox *>(modal)->buttons().constFirst()->click();
    });
    showMessage(QStringLiteral("Конец теста"));
    // Placed before the frame is known, it may sit lower by up to half a title bar.
    QVERIFY2(offCentre.manhattanLength() <= 16, "the notice sits in the middle of the screen");
}

BOTTLE_TEST_MAIN(FrameTest)
#include "tst_frame.moc"
