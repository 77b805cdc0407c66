/*
 * Builds the program's windows for a test, drives them as a mouse or an assistive tool would, and
 * reads back what they show. Many helpers go through the global form pointers, so makeWindows()
 * has to run before them and destroyWindows() after. A failed QVERIFY or QCOMPARE returns only
 * from the helper that holds it; the calling test function goes on unless it checks for the
 * failure itself.
 */
#include "support.h"

#include "bottle.h"
#include "Unit2.h"
#include "Unit3.h"
#include "widgets/ratinggroup.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QApplication>
#include <QMenuBar>
#include <QMessageBox>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>

#include <array>
#include <stdexcept>

bool ThrowOnPress::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && !m_thrown) {
        // Set before the throw, since nothing after it runs; later presses then pass through.
        m_thrown = true;
        throw std::runtime_error("Сбой при нажатии");
    }
    return false;
}

void makeWindows()
{
    // Total is a global that outlives the windows, so each test starts it from zero.
    Total = 0;
    Form1 = new TForm1;
    Form2 = new TForm2;
    Form3 = new TForm3;
    Form1->show();
    QVERIFY(QTest::qWaitForWindowExposed(Form1));
}

void destroyWindows()
{
    // Whatever a failed test left showing over the windows, a box of no window's among them, goes
    // first; the windows then go each before the one it belongs to (Qt 6.4 on Wayland aborts where
    // a window is hidden while one that belongs to it shows).
    const QList<QWidget *> forms{Form1, Form2, Form3};
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (!forms.contains(window))
            window->close();
    }
    delete Form3;
    delete Form2;
    delete Form1;
}

void addDesignedWindows()
{
    QTest::addColumn<int>("window");

    QTest::newRow("test window") << 1;
    QTest::newRow("rules window") << 2;
    QTest::newRow("about window") << 3;
}

Form *designedWindow(int number)
{
    // Built on each call, because makeWindows() makes new windows each time. at() throws
    // std::out_of_range for 4, and for 0, whose -1 becomes a huge index.
    const std::array<Form *, 3> windows{Form1, Form2, Form3};
    return windows.at(number - 1);
}

QString testState()
{
    QString shown;
    const auto rows = Form1->ratingRows();
    // Index 2 shows as '3'; one digit is enough for indexes up to 8.
    for (RatingGroup *row : rows)
        shown += row->itemIndex() < 0 ? u'-' : QChar(u'1' + row->itemIndex());
    shown += u' ';
    for (RatingGroup *row : rows)
        shown += row->isEnabled() ? u'1' : u'0';
    return shown + u' ' + Form1->Panel1->text();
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
    // The ampersand only marks a mnemonic, so "&OK" and "OK" both match.
    QCOMPARE(box->buttons().constFirst()->text().remove(u'&'), u"OK");
}

QWidget *modalShown(int seconds)
{
    QWidget *modal = nullptr;
    const bool shown = QTest::qWaitFor(
        [&modal] {
            // Looked up afresh on each poll, as the modal window may appear or change meanwhile.
            // The zero timeout below makes the inner wait a plain check, leaving the time limit to
            // the outer one.
            modal = QApplication::activeModalWidget();
            return modal && QTest::qWaitForWindowExposed(modal, 0) && modal->isActiveWindow();
        },
        seconds * 1000);
    return shown ? modal : nullptr;
}

QPoint clickPoint(const QAbstractButton *button)
{
    QStyleOptionButton option;
    // Supplies the button's own rectangle, so the point comes out in the button's coordinates, as
    // mouseClick() takes it.
    option.initFrom(button);
    return button->style()
        ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
        .center();
}

void chooseRating(RatingGroup *row, int rating)
{
    QRadioButton *button = row->button(rating - 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, clickPoint(button));
}

void clickCommand(QMenuBar *bar, QAction *command)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(command).center());
}

QAccessibleInterface *accessible(QObject *object)
{
    return QAccessible::queryAccessibleInterface(object);
}

QAccessibleInterface *accessibleCommand(QMenuBar *bar, QAction *command)
{
    QAccessibleInterface *menu = accessible(bar);
    for (int i = 0; i < menu->childCount(); ++i) {
        // Matched by the QAction itself, not by its text. With no match the result is null, which
        // pressByAccessibility() reports as a failure.
        if (menu->child(i)->object() == command)
            return menu->child(i);
    }
    return nullptr;
}

void pressByAccessibility(QAccessibleInterface *control)
{
    QVERIFY(control);
    QAccessibleActionInterface *actions = control->actionInterface();
    QVERIFY(actions);
    const QStringList names = actions->actionNames();
    // Toggle is the fallback where press is not offered; a control offering neither fails the
    // check below before anything is done to it.
    const QString press = names.contains(QAccessibleActionInterface::pressAction())
                              ? QAccessibleActionInterface::pressAction()
                              : QAccessibleActionInterface::toggleAction();
    QVERIFY2(names.contains(press), qPrintable(control->text(QAccessible::Name)));
    actions->doAction(press);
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
        // windowHandle() is null until the native window exists; makeWindows() sees to that by
        // showing Form1.
        Form1->windowHandle()->close();
    }
}
