#include "bottle.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QRadioButton>
#include <QScreen>

#include <cmath>

// On a dense screen (run with QT_SCALE_FACTOR set): every window keeps its designed size in
// logical pixels and is drawn at the screen's own resolution.
class HighDpiTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void windows_data();
    void windows();
    void components();
    void emblem();
    void icons();

private:
    qreal m_scale = 1;
};

void HighDpiTest::initTestCase()
{
    m_scale = QGuiApplication::primaryScreen()->devicePixelRatio();
    QVERIFY2(m_scale > 1, "run with QT_SCALE_FACTOR above 1");
}

void HighDpiTest::init()
{
    makeWindows();
}

void HighDpiTest::cleanup()
{
    destroyWindows();
}

void HighDpiTest::windows_data()
{
    addDesignedWindows();
}

void HighDpiTest::windows()
{
    QFETCH(int, window);

    Form *form = designedWindow(window);
    form->show();
    QVERIFY(QTest::qWaitForWindowExposed(form));
    // Where the window system puts it, once it has.
    QTRY_COMPARE(form->frameGeometry(), form->outerGeometry());
    // Drawn pixel for pixel of the screen, not enlarged afterwards.
    const QPixmap shown = form->grab();
    QCOMPARE(shown.devicePixelRatio(), m_scale);
    QCOMPARE(shown.size(),
             QSize(std::round(form->width() * m_scale), std::round(form->height() * m_scale)));
    // Every text still fits its place.
    for (auto *label : form->findChildren<QLabel *>()) {
        if (!label->wordWrap() && !label->text().isEmpty()) {
            QVERIFY2(label->fontMetrics().horizontalAdvance(label->text()) <=
                         label->contentsRect().width(),
                     qPrintable(label->objectName()));
        }
    }
}

void HighDpiTest::components()
{
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
    QCOMPARE(Form1->RadioGroup1->geometry(), QRect(200, 80, 241, 49));
    QCOMPARE(Form1->RadioGroup4->button(4)->geometry(), QRect(8 + 4 * 46, 14, 46, 31));
    QCOMPARE(Form1->Panel1->geometry(), QRect(32, 344, 201, 57));
    QCOMPARE(Form1->BitBtn1->geometry(), QRect(360, 344, 75, 25));
}

void HighDpiTest::emblem()
{
    Form3->showModal(Form1);
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    QCOMPARE(Form3->Image1->pixmap().deviceIndependentSize(), QSizeF(88, 71));
}

void HighDpiTest::icons()
{
    // Pictures made for the density, not a small one stretched.
    const QPixmap windowIcon = Form1->windowIcon().pixmap(QSize(32, 32), m_scale);
    QCOMPARE(windowIcon.size(), QSize(std::round(32 * m_scale), std::round(32 * m_scale)));
    const QPixmap closeIcon = Form1->BitBtn1->icon().pixmap(QSize(16, 16), m_scale);
    QCOMPARE(closeIcon.size(), QSize(std::round(16 * m_scale), std::round(16 * m_scale)));
}

BOTTLE_TEST_MAIN(HighDpiTest)
#include "tst_highdpi.moc"
