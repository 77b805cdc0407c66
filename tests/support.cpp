/*
 * Builds and tears down the three program windows for the tests, drives them with simulated
 * clicks, and watches for modal windows from a timer. The windows live in the globals Form1 to
 * Form3, so makeWindows has to come before the helpers that click on them or look them up, and
 * destroyWindows after. A watcher is armed before the step that opens a modal window, and its
 * callback runs later from the event loop.
 */
#include "support.h"

#include "bottle.h"
#include "platform/ratinggroup.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <array>
#include <cstdio>
#include <stdexcept>

bool ThrowOnPress::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && !m_thrown) {
        // Set before the throw, so just the first press fails; later presses pass through to the
        // watched object.
        m_thrown = true;
        throw std::runtime_error("Сбой при нажатии");
    }
    return false;
}

void makeWindows()
{
    // Total is a global that outlives the windows, so a score left by the previous test has to be
    // cleared here.
    Total = 0;
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void destroyWindows()
{
    // The globals keep their old addresses afterwards, so nothing may use them until makeWindows
    // runs again.
    delete Form3;
    delete Form2;
    delete Form1;
}

void addDesignedWindows()
{
    QTest::addColumn<int>("window");
    QTest::addColumn<QRect>("outer");

    QTest::newRow("test window") << 1 << QRect(204, 153, 608, 484);
    QTest::newRow("rules window") << 2 << QRect(649, 225, 355, 224);
    QTest::newRow("about window") << 3 << QRect(761, 513, 248, 151);
}

Form *designedWindow(int number)
{
    const std::array<Form *, 3> windows{Form1, Form2, Form3};
    // Numbers run from 1 to 3; at() throws for any other, 0 included.
    return windows.at(number - 1);
}

void verifyNotice(QWidget *modal, const QString &text)
{
    auto *box = qobject_cast<QMessageBox *>(modal);
    QVERIFY(box);
    QCOMPARE(box->text(), text);
    QCOMPARE(box->windowTitle(), QCoreApplication::applicationName());
    QCOMPARE(box->icon(), QMessageBox::NoIcon);
    QVERIFY(box->iconPixmap().isNull());
    QCOMPARE(box->buttons().size(), 1);
    QCOMPARE(box->buttons().constFirst()->text().remove(u'&'), u"OK");
}

namespace {

QString currentTest()
{
    // The data tag tells apart two rows of one test function. Outside a test both parts are empty
    // and the result is a single space.
    return QString::fromUtf8(QTest::currentTestFunction()) + QLatin1Char(' ') +
           QString::fromUtf8(QTest::currentDataTag());
}

void fail(const QString &message)
{
    if (QTest::currentTestFunction()) {
        QTest::qFail(qPrintable(message), __FILE__, __LINE__);
    } else {
        // Outside a Qt Test run: say so, and leave every event loop.
        std::fprintf(stderr, "FAIL: %s\n", qPrintable(message));
        QCoreApplication::exit(1);
    }
}

void closeAll(const QList<QWidget *> &windows)
{
    for (QWidget *window : windows)
        window->close();
}

QList<QWidget *> shownWindows()
{
    QList<QWidget *> shown;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible())
            shown.append(window);
    }
    return shown;
}

} // namespace

void whenModalShows(const char *what, std::function<void(QWidget *modal)> callback)
{
    auto *poll = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    // Taken now and compared at every tick, so a watcher left over from one test can't act in the
    // next.
    const QString armedIn = currentTest();
    const QList<QWidget *> shownBefore = shownWindows();
    const QString name = QString::fromUtf8(what);
    // Captured by copy, because the timer fires after this function has returned and its locals
    // are gone.
    QObject::connect(poll, &QTimer::timeout, poll, [=] {
        if (currentTest() != armedIn) {
            // That test is over and has reported; nothing came that it needed.
            poll->deleteLater();
            poll->stop();
            return;
        }
        QWidget *modal = QApplication::activeModalWidget();
        // Shown, and taking the keyboard: a person presses keys in a window once it is active.
        if (modal && modal->isVisible() && QTest::qWaitForWindowExposed(modal, 0) &&
            modal->isActiveWindow()) {
            poll->deleteLater();
            // Stopped before the callback, which may run an event loop of its own; a further tick
            // there would call it a second time.
            poll->stop();
            callback(modal);
            // A failed check leaves the callback early, perhaps before it dismissed the window,
            // which would go on blocking whoever opened it.
            if (modal->isVisible() && QTest::currentTestFailed())
                closeAll({modal});
        } else if (deadline.hasExpired()) {
            poll->deleteLater();
            poll->stop();
            QList<QWidget *> newlyShown;
            for (QWidget *window : shownWindows()) {
                if (!shownBefore.contains(window))
                    newlyShown.append(window);
            }
            if (modal && modal->isVisible()) {
                fail(name + QStringLiteral(" showed, but did not become active within 5 s"));
                closeAll({modal});
            } else if (newlyShown.isEmpty()) {
                fail(name + QStringLiteral(" did not show within 5 s"));
            } else {
                fail(name +
                     QStringLiteral(" showed, but not modal: it does not block the test window"));
                closeAll(newlyShown);
            }
        }
    });
    poll->start(10);
}

QPoint clickPoint(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()
        ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
        .center();
}

void chooseRating(RatingGroup *row, int rating)
{
    // Ratings count from 1 and buttons from 0: rating 3 is button(2).
    QRadioButton *button = row->button(rating - 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, clickPoint(button));
}

void clickCommand(QMenuBar *bar, QAction *command)
{
    // A command in the bar is no widget of its own, so the click goes to the bar, at the middle of
    // the command's rectangle.
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(command).center());
}

void leaveBy(WayOut way)
{
    switch (way) {
    case WayOut::Command:
        clickCommand(Form1->MainMenu1, Form1->N2);
        break;
    case WayOut::Button:
        QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
        break;
    case WayOut::TitleBar:
        Form1->windowHandle()->close();
    }
}
