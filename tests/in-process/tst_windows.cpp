#include "bottle.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QFontDatabase>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>
#include <QWindow>

#include <functional>
#include <stdexcept>
#include <utility>

#ifdef _WIN32
#include <windows.h>
#endif

using namespace Qt::StringLiterals;

namespace {

QString enabledRows()
{
    QString flags;
    for (RatingGroup *row : Form1->ratingRows())
        flags += row->isEnabled() ? u'1' : u'0';
    return flags;
}

QString selections()
{
    QString shown;
    for (RatingGroup *row : Form1->ratingRows())
        shown += row->itemIndex() < 0 ? u'-' : QChar(u'1' + row->itemIndex());
    return shown;
}

// Chooses the given ratings, such as "3425", in rows 1, 2 and on; a fourth rating ends the test,
// and its dialog is dismissed with its OK button.
void answer(const QString &ratings)
{
    const auto all = Form1->ratingRows();
    for (int i = 0; i < ratings.size(); ++i)
        chooseRating(all.at(i), ratings.at(i).digitValue());
    if (ratings.size() < 4)
        return;
    auto *notice = qobject_cast<QMessageBox *>(modalShown());
    QVERIFY2(notice, "the end notice did not show");
    QTest::mouseClick(notice->buttons().constFirst(), Qt::LeftButton);
    QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close after OK");
}

// Runs the event loop as the program does, does what a person does once it runs, and returns the
// loop's exit code: 99 when the program has not ended five seconds later.
int runUntilEnded(const std::function<void()> &action)
{
    QTimer::singleShot(0, Form1, action);
    QTimer::singleShot(5000, qApp, [] { QCoreApplication::exit(99); });
    return QCoreApplication::exec();
}

int runUntilLeftBy(WayOut way)
{
    return runUntilEnded([way] { leaveBy(way); });
}

// Text fits when its line is no wider than the room the widget gives it.
int textWidth(const QWidget *widget, const QString &text)
{
    return widget->fontMetrics().horizontalAdvance(text);
}

} // namespace

class WindowsTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void startState();
    void fonts();
    void boxFonts_data();
    void boxFonts();
    void labelsFitTheirRoom();
    void menuBar();
    void wholeTestByMouse_data();
    void wholeTestByMouse();
    void endDialogOverTheResult();
    void infoWindowsLeaveTheTest_data();
    void infoWindowsLeaveTheTest();
    void modalHoldsOffTheTestWindow_data();
    void modalHoldsOffTheTestWindow();
    void windowAskedForTwice_data();
    void windowAskedForTwice();
    void rulesWindow();
    void aboutWindow();
    void waysOut_data();
    void waysOut();
    void errorInTheMiddleOfATest_data();
    void errorInTheMiddleOfATest();
    void keyboardAlone();
    void menuBarLeftByAClick_data();
    void menuBarLeftByAClick();
    void restart_data();
    void restart();
    void ratingKeys_data();
    void ratingKeys();
    void buttonsByKeyboard_data();
    void buttonsByKeyboard();
    void heldKey_data();
    void heldKey();
    void pressAfterALostRelease_data();
    void pressAfterALostRelease();
    void pressedAgain_data();
    void pressedAgain();
    void menuBarLeft_data();
    void menuBarLeft();
#ifdef _WIN32
    void pressAfterALostReleaseOnWindows_data();
    void pressAfterALostReleaseOnWindows();
#endif
};

void WindowsTest::init()
{
    makeWindows();
}

void WindowsTest::cleanup()
{
    destroyWindows();
}

void WindowsTest::startState()
{
    QCOMPARE(Form1->windowTitle(), u"Пол-бутылки");
    QTRY_COMPARE(Form1->frameGeometry(), Form1->outerGeometry());
    // The client area starts under the menu bar.
    QCOMPARE(Form1->centralWidget()->geometry().top(), Form1->MainMenu1->geometry().bottom() + 1);
    QCOMPARE(testState(), u"---- 1000 ");
    QCOMPARE(Total, 0);
    QVERIFY(!Form2->isVisible());
    QVERIFY(!Form3->isVisible());
    QVERIFY(!Form1->windowIcon().isNull());
    QVERIFY(Form1->windowIcon().availableSizes().contains(QSize(32, 32)));
}

void WindowsTest::fonts()
{
    const auto family = [](QWidget *widget) { return QFontInfo(widget->font()).family(); };
    // The designed family where the system has it (Windows has "MS Sans Serif"), else its twin.
    const auto drawnIn = [](const QString &designed, const QString &twin) {
        return QFontDatabase::hasFamily(designed) ? designed : twin;
    };
    const QString sans = drawnIn(u"MS Sans Serif"_s, u"Liberation Sans"_s);
    QCOMPARE(family(Form1), sans);
    QCOMPARE(Form1->font().pixelSize(), 11);
    QCOMPARE(family(Form1->Label1), drawnIn(u"Arial Narrow"_s, u"Liberation Sans Narrow"_s));
    QCOMPARE(Form1->Label1->font().pixelSize(), 19);
    QVERIFY(Form1->Label1->font().bold());
    QCOMPARE(family(Form1->BitBtn1), drawnIn(u"Garamond"_s, u"Liberation Serif"_s));
    QCOMPARE(Form1->BitBtn1->font().pixelSize(), 13);
    QVERIFY(Form1->BitBtn1->font().bold());
    QVERIFY(Form1->Panel1->font().bold());
    QCOMPARE(Form1->Panel1->font().pixelSize(), 11);
    QCOMPARE(Form1->Label4->font(), Form1->font());
    QCOMPARE(Form1->RadioGroup1->button(0)->font(), Form1->font());
    QCOMPARE(family(Form2->Label1), sans);
    QCOMPARE(family(Form3->Label1), sans);
}

void WindowsTest::boxFonts_data()
{
    QTest::addColumn<bool>("error");

    QTest::newRow("the end notice") << false;
    QTest::newRow("the error box") << true;
}

void WindowsTest::boxFonts()
{
    QFETCH(bool, error);
    ThrowOnPress thrower;
    if (error) {
        Form1->RadioGroup1->button(2)->installEventFilter(&thrower);
        chooseRating(Form1->RadioGroup1, 3);
    } else {
        for (RatingGroup *row : Form1->ratingRows())
            chooseRating(row, 3);
    }
    auto *box = qobject_cast<QMessageBox *>(modalShown());
    QVERIFY2(box, "the box did not show");
    // The text and the button in the windows' sans, whatever the system's own is.
    const QString sans = QFontInfo(Form1->font()).family();
    QWidget *text = nullptr;
    for (QLabel *label : box->findChildren<QLabel *>()) {
        if (label->text() == box->text())
            text = label;
    }
    QVERIFY(text);
    QCOMPARE(QFontInfo(text->font()).family(), sans);
    QCOMPARE(QFontInfo(box->buttons().constFirst()->font()).family(), sans);
    QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    QVERIFY(!QApplication::activeModalWidget());
}

void WindowsTest::labelsFitTheirRoom()
{
    for (Form *form : std::initializer_list<Form *>{Form1, Form2, Form3}) {
        form->show();
        QVERIFY(QTest::qWaitForWindowExposed(form));
        QWidget *client = form->centralWidget();
        const QList<QWidget *> parts = client->findChildren<QWidget *>(Qt::FindDirectChildrenOnly);
        for (QWidget *part : parts) {
            const QString where = form->objectName() + u'.' + part->objectName();
            QVERIFY2(client->rect().contains(part->geometry()),
                     qPrintable(where + " leaves the window"));
            for (QWidget *other : parts) {
                QVERIFY2(other == part || !part->geometry().intersects(other->geometry()),
                         qPrintable(where + " overlaps " + other->objectName()));
            }
            if (auto *label = qobject_cast<QLabel *>(part); label && !label->wordWrap()) {
                QVERIFY2(textWidth(label, label->text()) <= label->contentsRect().width(),
                         qPrintable(where + " is too narrow for its text"));
                QVERIFY2(label->fontMetrics().height() <= label->contentsRect().height(),
                         qPrintable(where + " is too low for its text"));
            }
        }
    }
    // Every verdict fits the panel; every rating fits its column.
    for (const char *verdict : {"Вы пессимист", "Вы реалист", "Вы оптимист"}) {
        QVERIFY(textWidth(Form1->Panel1, QString::fromUtf8(verdict)) <=
                Form1->Panel1->contentsRect().width());
    }
    for (RatingGroup *row : Form1->ratingRows()) {
        for (int i = 0; i < 5; ++i)
            QVERIFY(row->button(i)->sizeHint().width() <= row->button(i)->width());
    }
    // The buttons hold their text, and «Выход» its close icon too.
    for (QPushButton *button : {static_cast<QPushButton *>(Form1->BitBtn1), Form1->Button1}) {
        const int margins = 2 * button->style()->pixelMetric(QStyle::PM_ButtonMargin);
        const int icon = button->icon().isNull() ? 0 : button->iconSize().width() + 4;
        QVERIFY2(textWidth(button, button->text()) + icon + margins <= button->width(),
                 qPrintable(button->objectName()));
    }
    QVERIFY(!Form1->BitBtn1->icon().isNull());
    // The rules wrap within their width and their window.
    Label *rules = Form2->Label1;
    QCOMPARE(rules->width(), 318);
    QCOMPARE(rules->height(), rules->heightForWidth(318));
}

void WindowsTest::menuBar()
{
    const QList<QAction *> commands = Form1->MainMenu1->actions();
    QCOMPARE(commands, (QList<QAction *>{Form1->N1, Form1->N2, Form1->N3, Form1->N4}));
    const QStringList captions{"Снова", "Выход", "Правила", "О программе"};
    int right = 0;
    for (int i = 0; i < commands.size(); ++i) {
        QCOMPARE(commands[i]->text(), captions[i]);
        QVERIFY(!commands[i]->menu()); // a command right on the bar, not a drop-down
        const QRect place = Form1->MainMenu1->actionGeometry(commands[i]);
        QVERIFY(place.left() >= right);
        QVERIFY(textWidth(Form1->MainMenu1, captions[i]) <= place.width());
        right = place.right();
    }
    QVERIFY(right < Form1->MainMenu1->width());
}

void WindowsTest::wholeTestByMouse_data()
{
    QTest::addColumn<QString>("ratings");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<int>("total");

    QTest::newRow("pessimist") << "1111"
                               << "Вы пессимист" << 4;
    QTest::newRow("realist") << "3322"
                             << "Вы реалист" << 10;
    QTest::newRow("optimist") << "5555"
                              << "Вы оптимист" << 20;
}

void WindowsTest::wholeTestByMouse()
{
    QFETCH(QString, ratings);
    QFETCH(QString, verdict);
    QFETCH(int, total);

    chooseRating(Form1->RadioGroup1, ratings.at(0).digitValue());
    QCOMPARE(enabledRows(), u"1100");
    chooseRating(Form1->RadioGroup2, ratings.at(1).digitValue());
    QCOMPARE(enabledRows(), u"1110");
    chooseRating(Form1->RadioGroup3, ratings.at(2).digitValue());
    QCOMPARE(enabledRows(), u"1111");
    answer(ratings); // the first three again are no new choices
    QCOMPARE(testState(), ratings + QStringLiteral(" 0000 ") + verdict);
    QCOMPARE(Total, total);
}

void WindowsTest::endDialogOverTheResult()
{
    chooseRating(Form1->RadioGroup1, 3);
    chooseRating(Form1->RadioGroup2, 2);
    chooseRating(Form1->RadioGroup2, 4); // a change of mind
    chooseRating(Form1->RadioGroup3, 5);

    chooseRating(Form1->RadioGroup4, 5);
    auto *box = qobject_cast<QMessageBox *>(modalShown());
    QVERIFY2(box, "the end notice did not show");
    verifyNotice(box, u"Конец теста"_s);
    // Behind it the verdict is written and every row greyed.
    QCOMPARE(testState(), u"3455 0000 Вы оптимист");
    QVERIFY(Form1->isVisible());
    QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close after OK");
    QCOMPARE(Total, 17);
    QCOMPARE(testState(), u"3455 0000 Вы оптимист");
}

void WindowsTest::infoWindowsLeaveTheTest_data()
{
    QTest::addColumn<bool>("rules");

    QTest::newRow("Правила") << true;
    QTest::newRow("О программе") << false;
}

void WindowsTest::infoWindowsLeaveTheTest()
{
    QFETCH(bool, rules);
    Form *info = rules ? static_cast<Form *>(Form2) : Form3;
    QAction *command = rules ? Form1->N3 : Form1->N4;

    answer(u"24"_s);
    const QString before = testState();
    // Shown twice: the same window each time, where it was designed, modal over the test.
    QList<QImage> looks;
    for (int showing = 0; showing < 2; ++showing) {
        clickCommand(Form1->MainMenu1, command);
        QVERIFY2(modalShown() == info, "the window did not show modally");
        QTRY_COMPARE(info->frameGeometry(), info->outerGeometry());
        looks.append(info->grab().toImage());
        info->close();
        QVERIFY(!info->isVisible());
    }
    QCOMPARE(looks.at(1), looks.at(0));
    QCOMPARE(testState(), before);
    // The test goes on where it stood.
    answer(u"2435"_s);
    QCOMPARE(testState(), u"2435 0000 Вы реалист");
}

void WindowsTest::modalHoldsOffTheTestWindow_data()
{
    // Opened by a person's click, or by an assistive tool while another program is active.
    QTest::addColumn<int>("opened");
    QTest::addColumn<bool>("programActive");
    QTest::newRow("the rules window") << 2 << true;
    QTest::newRow("the about window") << 3 << true;
    QTest::newRow("the end notice") << 0 << true;
    QTest::newRow("the rules window, program not active") << 2 << false;
    QTest::newRow("the about window, program not active") << 3 << false;
    QTest::newRow("the end notice, program not active") << 0 << false;
}

namespace {

// Counts the presses that reach any widget it watches.
class PressCounter : public QObject
{
public:
    int presses = 0;

protected:
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::MouseButtonPress)
            ++presses;
        return false;
    }
};

} // namespace

void WindowsTest::modalHoldsOffTheTestWindow()
{
    QFETCH(int, opened);
    QFETCH(bool, programActive);
    answer(opened ? u"24"_s : u"333"_s);
    QWindow elsewhere;
    if (!programActive) {
        elsewhere.show();
        elsewhere.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!QApplication::activeWindow());
    }
    QAction *command = opened == 2 ? Form1->N3 : Form1->N4;
    if (programActive && opened)
        clickCommand(Form1->MainMenu1, command);
    else if (programActive)
        chooseRating(Form1->RadioGroup4, 3);
    else if (opened)
        pressByAccessibility(accessibleCommand(Form1->MainMenu1, command));
    else
        pressByAccessibility(accessible(Form1->RadioGroup4->button(2)));
    QWidget *modal = modalShown();
    QVERIFY2(modal, "no modal window showed");
    // It belongs to the test window, which the window manager keeps under it.
    QCOMPARE(modal->windowHandle()->transientParent(), Form1->windowHandle());
    const QString before = testState();

    // Every place a person could click on the test window: each rating, both buttons, each command.
    PressCounter counter;
    for (QWidget *widget : Form1->findChildren<QWidget *>())
        widget->installEventFilter(&counter);
    for (RatingGroup *row : Form1->ratingRows()) {
        for (int i = 0; i < 5; ++i)
            QTest::mouseClick(row->button(i), Qt::LeftButton, {}, clickPoint(row->button(i)));
    }
    QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    QTest::mouseClick(Form1->BitBtn1, Qt::LeftButton);
    for (QAction *command : Form1->MainMenu1->actions())
        clickCommand(Form1->MainMenu1, command);

    QVERIFY2(counter.presses == 0,
             qPrintable(u"%1 presses reached the test window"_s.arg(counter.presses)));
    QCOMPARE(testState(), before);
    QCOMPARE(QApplication::activeModalWidget(), modal);
    QVERIFY(Form1->isVisible());
    modal->close();
}

void WindowsTest::windowAskedForTwice_data()
{
    QTest::addColumn<int>("window");
    QTest::newRow("the rules window") << 2;
    QTest::newRow("the about window") << 3;
}

void WindowsTest::windowAskedForTwice()
{
    QFETCH(int, window);
    Form *info = designedWindow(window);
    info->showModal(Form1);
    info->showModal(Form1);
    QCOMPARE(modalShown(), info);
    int shown = 0;
    for (QWidget *topLevel : QApplication::topLevelWidgets())
        shown += topLevel->isVisible();
    QCOMPARE(shown, 2);
    QTest::keyClick(info->windowHandle(), Qt::Key_Escape);
    QVERIFY2(!info->isVisible() && !QApplication::activeModalWidget(),
             "one Escape did not close it");
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    // Nothing is left running: «Выход» ends the program at once.
    QCOMPARE(runUntilLeftBy(WayOut::Command), 0);
}

void WindowsTest::rulesWindow()
{
    QCOMPARE(Form2->windowTitle(), u"Правила ");
    const QStringList pieces{
        "Прочитайте условие.Затем подумайте,  насколько верны  утверждения,  приведённые ниже  и "
        "в соответствии со своим мнением дайте ответы утверждения в баллах (1-неверно;2-скорее "
        "всего нет...) По окончании теста на серой панели появится ваша характеристика "
        "(пессимист,оптимист,  реалист) и появится окно ",
        "Конец теста",
        " с кнопкой ",
        "ОК",
        ".Наж-  мите на кнопку и, если вы хотите пройти тест ещё раз, то нажмите ",
        "Снова",
        " или ",
        "возврат",
        ", а если хотите закончить тест, нажмите ",
        "Выход",
        ". "};
    QCOMPARE(Form2->Label1->text(), pieces.join(u'"'));
}

void WindowsTest::aboutWindow()
{
    QCOMPARE(Form3->windowTitle(), u"О программе");
    QVERIFY(Form3->Label1->text().startsWith(u"Создатель     "));
    QVERIFY(!Form3->Label1->text().mid(14).trimmed().isEmpty());
    QCOMPARE(Form3->Label2->text(), u"Версия           1.0");
    QCOMPARE(Form3->Label3->text(), QStringLiteral("Qt " QT_VERSION_STR));
    // The emblem is read when the window first shows, not at start; at its natural size, drawn
    // from the top-left corner.
    QVERIFY(Form3->Image1->pixmap().isNull());
    Form3->showModal(Form1);
    QVERIFY(QTest::qWaitForWindowExposed(Form3));
    const QPixmap emblem = Form3->Image1->pixmap();
    QCOMPARE(emblem.size(), QSize(88, 71));
    QCOMPARE(Form3->Image1->alignment(), Qt::AlignLeft | Qt::AlignTop);
    QVERIFY(!Form3->Image1->hasScaledContents());
}

void WindowsTest::waysOut_data()
{
    QTest::addColumn<int>("way");
    QTest::addColumn<QString>("answered");

    QTest::newRow("Выход command, fresh") << int(WayOut::Command) << "";
    QTest::newRow("Выход button, fresh") << int(WayOut::Button) << "";
    QTest::newRow("close box, fresh") << int(WayOut::TitleBar) << "";
    QTest::newRow("Выход command, mid-test") << int(WayOut::Command) << "32";
    QTest::newRow("Выход button, after a test") << int(WayOut::Button) << "1234";
    QTest::newRow("close box, mid-test") << int(WayOut::TitleBar) << "455";
}

void WindowsTest::waysOut()
{
    QFETCH(int, way);
    QFETCH(QString, answered);

    answer(answered);
    QCOMPARE(runUntilLeftBy(WayOut(way)), 0);
    QVERIFY(!Form1->isVisible());
}

void WindowsTest::errorInTheMiddleOfATest_data()
{
    // What fails: the press of the mouse on rating 3 in row 2, or, with another program active, a
    // handler of row 2 (rating 3 chosen), of «Возврат» or of «Снова» given through the
    // accessibility bridge. Then what the test window shows behind the error box.
    QTest::addColumn<QString>("failing");
    QTest::addColumn<QString>("shown");
    QTest::newRow("a press of the mouse") << u"press"_s << u"4--- 1100 "_s;
    // As the click that makes the window active comes before the window system says it is.
    QTest::newRow("a press of the mouse, program not active")
        << u"press elsewhere"_s << u"4--- 1100 "_s;
    QTest::newRow("a rating through the bridge, program not active")
        << u"rating"_s << u"43-- 1110 "_s;
    QTest::newRow("«Возврат» through the bridge, program not active")
        << u"button"_s << u"---- 1000 "_s;
    QTest::newRow("«Снова» through the bridge, program not active")
        << u"command"_s << u"---- 1000 "_s;
}

void WindowsTest::errorInTheMiddleOfATest()
{
    QFETCH(QString, failing);
    QFETCH(QString, shown);
    chooseRating(Form1->RadioGroup1, 4);
    QRadioButton *rating = Form1->RadioGroup2->button(2);
    ThrowOnPress thrower;
    QWindow elsewhere;
    if (failing != u"press") {
        elsewhere.show();
        elsewhere.requestActivate();
        QVERIFY(QTest::qWaitForWindowActive(&elsewhere));
        QVERIFY(!QApplication::activeWindow());
    }
    if (failing.startsWith(u"press")) {
        rating->installEventFilter(&thrower);
        QTest::mouseClick(rating, Qt::LeftButton, {}, clickPoint(rating));
    } else {
        // A fault in a handler of the program's, after the program's own.
        const auto fault = [] { throw std::runtime_error("Сбой при нажатии"); };
        QMetaObject::Connection planted;
        if (failing == u"rating") {
            planted = connect(Form1->RadioGroup2, &RatingGroup::selectionChanged, fault);
            pressByAccessibility(accessible(rating));
        } else if (failing == u"button") {
            planted = connect(Form1->Button1, &QPushButton::clicked, fault);
            pressByAccessibility(accessible(Form1->Button1));
        } else {
            planted = connect(Form1->N1, &QAction::triggered, fault);
            pressByAccessibility(accessibleCommand(Form1->MainMenu1, Form1->N1));
        }
        disconnect(planted);
    }
    auto *box = qobject_cast<QMessageBox *>(modalShown());
    QVERIFY2(box, "the error box did not show");
    QCOMPARE(box->icon(), QMessageBox::Critical);
    QCOMPARE(box->text(), u"Сбой при нажатии");
    // It belongs to the test window, which the window manager keeps under it.
    QCOMPARE(box->parentWidget(), Form1);
    QCOMPARE(box->windowHandle()->transientParent(), Form1->windowHandle());
    QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
    QVERIFY2(!QApplication::activeModalWidget(), "the error box did not close after OK");
    QCOMPARE(testState(), shown);
    // The keyboard is back in the test window.
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    QVERIFY(QApplication::focusWidget() && QApplication::focusWidget()->window() == Form1);

    // The window stays usable and scores right.
    answer(u"4344"_s);
    QCOMPARE(testState(), u"4344 0000 Вы реалист");
    QCOMPARE(Total, 15);
}

namespace {

// A key for the widget that has the keyboard in the window, pressed and released with nothing
// between: through the window system, the focus changes that Wine still sends after a window has
// become active could come between, and a button that loses the focus while down is not clicked.
QWidget *keyboardIn(QWidget *window)
{
    return window->focusWidget() ? window->focusWidget() : window;
}

void press(QWidget *window, Qt::Key key, Qt::KeyboardModifiers modifiers = {})
{
    QTest::keyClick(keyboardIn(window), key, modifiers);
}

// Presses the keys of a string: digits as they are, ">" Tab, "<" Shift+Tab, "r" Right, "l" Left,
// " " Space, "e" Enter.
void type(const QString &keys)
{
    for (QChar key : keys) {
        switch (key.unicode()) {
        case u'>':
            press(Form1, Qt::Key_Tab);
            break;
        case u'<':
            press(Form1, Qt::Key_Backtab, Qt::ShiftModifier);
            break;
        case u'r':
            press(Form1, Qt::Key_Right);
            break;
        case u'l':
            press(Form1, Qt::Key_Left);
            break;
        case u' ':
            press(Form1, Qt::Key_Space);
            break;
        case u'e':
            press(Form1, Qt::Key_Return);
            break;
        default:
            QTest::keyClick(keyboardIn(Form1), key.toLatin1());
        }
    }
}

QWidget *focused()
{
    return QApplication::focusWidget();
}

} // namespace

void WindowsTest::keyboardAlone()
{
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // The focus starts in row 1, and Tab goes round what is enabled, in the designed order.
    QCOMPARE(focused(), Form1->RadioGroup1->button(0));
    type(u">"_s);
    QCOMPARE(focused(), Form1->BitBtn1);
    type(u">"_s);
    QCOMPARE(focused(), Form1->Button1);
    type(u">"_s);
    QCOMPARE(focused(), Form1->RadioGroup1->button(0));
    type(u"<"_s);
    QCOMPARE(focused(), Form1->Button1);
    type(u">"_s);

    // Arrows move without choosing; Space, Enter or a digit chooses.
    type(u"rr"_s);
    QCOMPARE(focused(), Form1->RadioGroup1->button(2));
    QCOMPARE(testState(), u"---- 1000 ");
    type(u" "_s);
    QCOMPARE(testState(), u"3--- 1100 ");
    // Back into the row by Tab, wherever the arrows left the focus: at its chosen rating.
    type(u"rr<>"_s);
    QCOMPARE(focused(), Form1->RadioGroup1->button(2));
    type(u">4"_s);
    QCOMPARE(testState(), u"34-- 1110 ");
    QCOMPARE(focused(), Form1->RadioGroup2->button(3));
    type(u"<"_s); // back to row 1, at its chosen rating
    QCOMPARE(focused(), Form1->RadioGroup1->button(2));
    type(u">>rre"_s);
    QCOMPARE(testState(), u"343- 1111 ");
    // In the last row the arrows can reach every rating before one is chosen.
    type(u">rrrrl"_s);
    QCOMPARE(focused(), Form1->RadioGroup4->button(3));
    QCOMPARE(testState(), u"343- 1111 ");

    // The end dialog opens with OK focused; Enter closes it.
    type(u"e"_s);
    auto *box = qobject_cast<QMessageBox *>(modalShown());
    QVERIFY2(box, "the end notice did not show");
    QCOMPARE(focused(), box->buttons().constFirst());
    press(box, Qt::Key_Return);
    QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close after Enter");
    QCOMPARE(testState(), u"3434 0000 Вы реалист");
    // The test over, the focus is on «Возврат»: one Space too many starts a new test.
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    QCOMPARE(focused(), Form1->Button1);
    type(u" "_s);
    QCOMPARE(testState(), u"---- 1000 Вы реалист");
    QVERIFY(Form1->isVisible());
    QCOMPARE(focused(), Form1->RadioGroup1->button(0));

    // F10 reaches the menu bar: «Снова» first.
    press(Form1, Qt::Key_F10);
    QCOMPARE(focused(), Form1->MainMenu1);
    QCOMPARE(Form1->MainMenu1->activeAction(), Form1->N1);
    type(u"e"_s);
    QCOMPARE(testState(), u"---- 1000 Вы реалист");
    QCOMPARE(focused(), Form1->RadioGroup1->button(0));

    // A second test, with digits, and Escape for the end dialog.
    type(u"5>5>5"_s);
    type(u">5"_s);
    QWidget *notice = modalShown();
    QVERIFY2(notice, "the end notice did not show");
    press(notice, Qt::Key_Escape);
    QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close after Escape");
    QCOMPARE(testState(), u"5555 0000 Вы оптимист");
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    // One Escape too many: the test window is no modal window, and stays.
    press(Form1, Qt::Key_Escape);
    QVERIFY2(Form1->isVisible(), "Escape closed the test window");

    // Escape closes the rules and about windows, and leaves the menu bar.
    for (QAction *command : {Form1->N3, Form1->N4}) {
        press(Form1, Qt::Key_F10);
        QCOMPARE(Form1->MainMenu1->activeAction(), Form1->N1);
        for (int right = 0; Form1->MainMenu1->activeAction() != command && right < 3; ++right)
            type(u"r"_s);
        QCOMPARE(Form1->MainMenu1->activeAction(), command);
        type(u"e"_s);
        QWidget *window = modalShown();
        QVERIFY2(window == (command == Form1->N3 ? Form2 : static_cast<QWidget *>(Form3)),
                 "Enter on the menu bar did not open the window");
        press(window, Qt::Key_Escape);
        QVERIFY2(!Form2->isVisible() && !Form3->isVisible(),
                 "the window did not close after Escape");
        // As a person, goes on once the test window has the keyboard back.
        QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    }
    QWidget *before = focused();
    QVERIFY(before);
    press(Form1, Qt::Key_F10);
    press(Form1, Qt::Key_Escape);
    QVERIFY(!Form1->MainMenu1->activeAction());
    QCOMPARE(focused(), before);
}

void WindowsTest::menuBarLeftByAClick_data()
{
    // Where the click after F10 goes: a component of the test window by name (or rating 3 in row
    // 1), and the point in it.
    // The focus then goes to the rating clicked, or else back to where it was: the first rating.
    QTest::addColumn<QString>("widget");
    QTest::addColumn<QPoint>("at");
    QTest::addColumn<int>("focusedRating");
    QTest::newRow("a rating") << u"rating"_s << QPoint(10, 10) << 3;
    QTest::newRow("a statement") << u"Label3"_s << QPoint(5, 5) << 1;
    QTest::newRow("a greyed row") << u"RadioGroup3"_s << QPoint(5, 5) << 1;
    QTest::newRow("the window") << u"centralwidget"_s << QPoint(5, 450) << 1;
}

void WindowsTest::menuBarLeftByAClick()
{
    QFETCH(QString, widget);
    QFETCH(QPoint, at);
    QFETCH(int, focusedRating);
    QWidget *clicked =
        widget == u"rating" ? Form1->RadioGroup1->button(2) : Form1->findChild<QWidget *>(widget);
    QVERIFY(clicked);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    press(Form1, Qt::Key_F10);
    QCOMPARE(Form1->MainMenu1->activeAction(), Form1->N1);
    QTest::mouseClick(clicked, Qt::LeftButton, {}, at);
    const QAction *lit = Form1->MainMenu1->activeAction();
    QVERIFY2(!lit, lit ? qPrintable(u"«"_s + lit->text() + u"» still lit"_s) : "");
    QCOMPARE(focused(), Form1->RadioGroup1->button(focusedRating - 1));
}

void WindowsTest::restart_data()
{
    // How a new test is asked for, the ratings chosen before (by mouse: the keyboard then is on the
    // last one, in a row the restart greys, or on «Возврат» at the end), and the verdict shown.
    QTest::addColumn<QString>("way");
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QString>("verdict");
    QTest::newRow("«Возврат» clicked after a test") << u"button"_s << u"5555"_s << u"Вы оптимист"_s;
    QTest::newRow("«Возврат» clicked mid-test") << u"button"_s << u"243"_s << QString();
    QTest::newRow("«Снова» clicked after a test") << u"command"_s << u"5555"_s << u"Вы оптимист"_s;
    QTest::newRow("«Снова» clicked mid-test") << u"command"_s << u"243"_s << QString();
    QTest::newRow("«Снова» from the keyboard after a test")
        << u"F10"_s << u"5555"_s << u"Вы оптимист"_s;
    QTest::newRow("«Снова» from the keyboard mid-test") << u"F10"_s << u"243"_s << QString();
}

void WindowsTest::restart()
{
    QFETCH(QString, way);
    QFETCH(QString, answered);
    QFETCH(QString, verdict);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    answer(answered);
    if (way == u"button") {
        QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    } else if (way == u"command") {
        clickCommand(Form1->MainMenu1, Form1->N1);
    } else {
        press(Form1, Qt::Key_F10);
        type(u"e"_s);
    }
    // Every answer gone, the last verdict still shown.
    QCOMPARE(testState(), u"---- 1000 "_s + verdict);
    QCOMPARE(Total, 0);
    // The keyboard is in row 1, and the keys go on there.
    QCOMPARE(focused(), Form1->RadioGroup1->button(0));
    type(u"4"_s);
    QCOMPARE(testState(), u"4--- 1100 "_s + verdict);
    // The same ratings count again on a retake.
    answer(u"5555"_s);
    QCOMPARE(testState(), u"5555 0000 Вы оптимист");
    QCOMPARE(Total, 20);
}

void WindowsTest::ratingKeys_data()
{
    // A key pressed on row 1's focused rating, as the keyboard reports it, and the rating it
    // chooses there ('-' for none).
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QChar>("chosen");
    const int keypad = int(Qt::KeypadModifier);
    // The keys that choose: the focused rating, or the rating of the number typed.
    QTest::newRow("Space") << int(Qt::Key_Space) << 0 << u" "_s << QChar(u'1');
    QTest::newRow("Enter") << int(Qt::Key_Return) << 0 << u"\r"_s << QChar(u'1');
    QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << keypad << u"\r"_s << QChar(u'1');
    QTest::newRow("a digit") << int(Qt::Key_4) << 0 << u"4"_s << QChar(u'4');
    QTest::newRow("a digit that takes Shift, as on a French keyboard")
        << int(Qt::Key_4) << int(Qt::ShiftModifier) << u"4"_s << QChar(u'4');
    QTest::newRow("a digit on the keypad") << int(Qt::Key_2) << keypad << u"2"_s << QChar(u'2');
    // Number rows of their own digits, with no ASCII digit on any level.
    QTest::newRow("a Persian digit") << 0x06f3 << 0 << u"۳"_s << QChar(u'3');
    QTest::newRow("a Devanagari digit") << 0x096a << 0 << u"४"_s << QChar(u'4');
    // A digit with any of these is a shortcut's, whoever has it.
    for (const auto &[name, modifier] :
         {std::pair{"Ctrl", Qt::ControlModifier}, std::pair{"Alt", Qt::AltModifier},
          std::pair{"Meta", Qt::MetaModifier}}) {
        QTest::addRow("a digit with %s", name)
            << int(Qt::Key_4) << int(modifier) << u"4"_s << QChar(u'-');
    }
    QTest::newRow("the key of 5 without Shift on a French keyboard")
        << int(Qt::Key_ParenLeft) << 0 << u"("_s << QChar(u'-');
    QTest::newRow("a digit past the scale") << int(Qt::Key_6) << 0 << u"6"_s << QChar(u'-');
    QTest::newRow("zero") << int(Qt::Key_0) << 0 << u"0"_s << QChar(u'-');
    QTest::newRow("a Persian digit past the scale") << 0x06f6 << 0 << u"۶"_s << QChar(u'-');
    QTest::newRow("Shift+Enter") << int(Qt::Key_Return) << int(Qt::ShiftModifier) << u"\r"_s
                                 << QChar(u'-');
}

void WindowsTest::ratingKeys()
{
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, text);
    QFETCH(QChar, chosen);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    QCOMPARE(focused(), Form1->RadioGroup1->button(0));
    QTest::sendKeyEvent(QTest::Click, focused(), Qt::Key(key), text,
                        Qt::KeyboardModifiers(modifiers));
    QCOMPARE(selections().at(0), chosen);
    if (chosen != u'-')
        QCOMPARE(focused(), Form1->RadioGroup1->button(chosen.digitValue() - 1));
}

void WindowsTest::buttonsByKeyboard_data()
{
    // The focused button, and the key that presses it: Space, or Enter as on Windows.
    QTest::addColumn<QString>("button");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    for (const QString &button : {u"Возврат"_s, u"Выход"_s}) {
        const QByteArray name = button.toUtf8();
        QTest::newRow("Space on «" + name + "»") << button << int(Qt::Key_Space) << 0;
        QTest::newRow("Enter on «" + name + "»") << button << int(Qt::Key_Return) << 0;
        QTest::newRow("keypad Enter on «" + name + "»")
            << button << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
    }
}

void WindowsTest::buttonsByKeyboard()
{
    QFETCH(QString, button);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    answer(u"24"_s);
    QPushButton *pressed = button == u"Выход" ? Form1->BitBtn1 : Form1->Button1;
    pressed->setFocus(Qt::TabFocusReason);
    const auto pressKey = [key, modifiers] {
        press(Form1, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    };
    if (pressed == Form1->BitBtn1) {
        QCOMPARE(runUntilEnded(pressKey), 0);
    } else {
        pressKey();
        QCOMPARE(testState(), u"---- 1000 ");
    }
}

void WindowsTest::heldKey_data()
{
    // Where a key is held down (the end notice, «Возврат» or «Снова» mid-test) and which, long
    // enough for the keyboard to repeat it: it decides once, as one press does.
    QTest::addColumn<QString>("where");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("shown");
    // Who repeats it: the X server, or Qt itself as on Wayland.
    QTest::addColumn<bool>("repeatedByQt");
    const int keypad = int(Qt::KeypadModifier);
    const QString ended = u"3434 0000 Вы реалист"_s;
    const QString restarted = u"---- 1000 "_s;
    QTest::newRow("Enter on the end notice")
        << u"notice"_s << int(Qt::Key_Return) << 0 << ended << false;
    QTest::newRow("Space on the end notice")
        << u"notice"_s << int(Qt::Key_Space) << 0 << ended << false;
    QTest::newRow("keypad Enter on the end notice")
        << u"notice"_s << int(Qt::Key_Enter) << keypad << ended << false;
    QTest::newRow("Enter on «Возврат»")
        << u"button"_s << int(Qt::Key_Return) << 0 << restarted << false;
    QTest::newRow("Enter on «Снова»")
        << u"menu"_s << int(Qt::Key_Return) << 0 << restarted << false;
    QTest::newRow("Enter on «Возврат», repeated by Qt")
        << u"button"_s << int(Qt::Key_Return) << 0 << restarted << true;
    QTest::newRow("Enter on «Снова», repeated by Qt")
        << u"menu"_s << int(Qt::Key_Return) << 0 << restarted << true;
    QTest::newRow("Space on «Возврат», repeated by Qt")
        << u"button"_s << int(Qt::Key_Space) << 0 << restarted << true;
}

namespace {

// A key press as the window system gives it: asked first whether it is a shortcut (as F10 is),
// then, where it is not one, pressed, each to the window that has the keyboard, which passes it
// on to its widget with the keyboard. (A key while no window has the keyboard, as one closes, goes
// to no window.)
void sendAsTheSystem(QEvent::Type type, Qt::Key key, Qt::KeyboardModifiers modifiers, quint64 time,
                     bool markedRepeat)
{
    const QString text =
        QTest::keyToAscii(key) ? QString(QChar(QTest::keyToAscii(key))) : QString();
    QWindow *receiver = QGuiApplication::focusWindow();
    if (!receiver)
        return;
    if (type == QEvent::KeyPress &&
        qt_sendShortcutOverrideEvent(receiver, time, key, modifiers, text, markedRepeat))
        return;
    QKeyEvent event(type, key, modifiers, text, markedRepeat);
    event.setTimestamp(time);
    QApplication::sendEvent(receiver, &event);
}

// A key pressed and let go as the window system gives them, at a time and 80 ms later.
void strike(Qt::Key key, quint64 time)
{
    sendAsTheSystem(QEvent::KeyPress, key, {}, time, false);
    sendAsTheSystem(QEvent::KeyRelease, key, {}, time + 80, false);
}

// A key held down as an X server reports it: a press, then after a delay a repeat at the
// keyboard's rate, each a release and a press of the same time, then the release. Qt marks each
// repeat as one only when it sees its press come with its release: the first two here come a
// moment too late. Or as Qt on Wayland makes the repeats itself: each a release and a press,
// marked, at the time of the press that went down.
void hold(Qt::Key key, Qt::KeyboardModifiers modifiers, bool repeatedByQt)
{
    const quint64 pressed = 100000;
    sendAsTheSystem(QEvent::KeyPress, key, modifiers, pressed, false);
    quint64 time = pressed + 660;
    for (int repeat = 0; repeat < 5; ++repeat) {
        QTest::qWait(40);
        const quint64 at = repeatedByQt ? pressed : time;
        const bool marked = repeatedByQt || repeat >= 2;
        sendAsTheSystem(QEvent::KeyRelease, key, modifiers, at, marked);
        sendAsTheSystem(QEvent::KeyPress, key, modifiers, at, marked);
        time += 40;
    }
    QTest::qWait(40);
    sendAsTheSystem(QEvent::KeyRelease, key, modifiers, time, false);
}

} // namespace

void WindowsTest::heldKey()
{
    QFETCH(QString, where);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, shown);
    QFETCH(bool, repeatedByQt);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    if (where == u"notice") {
        type(u"3>4>3>4"_s);
        QVERIFY2(modalShown(), "the end notice did not show");
    } else {
        type(u"3>4"_s);
        if (where == u"button")
            Form1->Button1->setFocus(Qt::TabFocusReason);
        else
            press(Form1, Qt::Key_F10);
    }
    hold(Qt::Key(key), Qt::KeyboardModifiers(modifiers), repeatedByQt);
    QCOMPARE(testState(), shown);
    QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close");
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    // The keyboard is where one press leaves it: on «Возврат» after the notice, in row 1 after a
    // restart.
    QCOMPARE(focused(), where == u"notice" ? static_cast<QWidget *>(Form1->Button1)
                                           : Form1->RadioGroup1->button(0));
}

void WindowsTest::pressAfterALostRelease_data()
{
    // The keys pressed after the press of Enter that closed the end notice ("m" F10, "r" Right),
    // spread over the time until Enter comes again, and that time: what it gives, «Возврат» (where
    // the keyboard is after the notice) or the command lit in the menu.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<int>("after");
    QTest::addColumn<QString>("given");
    // Longer than any keyboard waits before it repeats a key: a new press.
    QTest::newRow("«Возврат» 2 s later") << u""_s << 2000 << u"Возврат"_s;
    QTest::newRow("«Возврат» 8 s later") << u""_s << 8000 << u"Возврат"_s;
    QTest::newRow("«Возврат» 15 s later") << u""_s << 15000 << u"Возврат"_s;
    QTest::newRow("«Снова», seconds later") << u"m"_s << 3000 << u"Снова"_s;
    // After another key: a new press, however soon.
    QTest::newRow("«Снова» at once") << u"m"_s << 500 << u"Снова"_s;
    QTest::newRow("«Правила» at once") << u"mrr"_s << 1200 << u"Правила"_s;
}

// Enter closes the end notice as it goes down, and its release reaches no window of the program:
// Qt on Windows then marks the next press of Enter a repeat, however much later it comes (under
// Wine, as the notice closes before the release). That press, after any keys between, or long
// after, is a decision.
void WindowsTest::pressAfterALostRelease()
{
    QFETCH(QString, keys);
    QFETCH(int, after);
    QFETCH(QString, given);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    type(u"3>4>3>4"_s);
    QVERIFY2(modalShown(), "the end notice did not show");
    const quint64 closed = 100000;
    sendAsTheSystem(QEvent::KeyPress, Qt::Key_Return, {}, closed, false);
    QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close");
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    for (int i = 0; i < keys.size(); ++i) {
        const quint64 at = closed + quint64(after) * (i + 1) / (keys.size() + 1);
        strike(keys.at(i) == u'm' ? Qt::Key_F10 : Qt::Key_Right, at);
        if (keys.at(i) == u'm')
            QCOMPARE(Form1->MainMenu1->activeAction(), Form1->N1);
    }
    sendAsTheSystem(QEvent::KeyPress, Qt::Key_Return, {}, closed + after, true);
    if (given == u"Правила") {
        QCOMPARE(modalShown(), static_cast<QWidget *>(Form2));
        QCOMPARE(testState(), u"3434 0000 Вы реалист"_s);
    } else {
        QCOMPARE(testState(), u"---- 1000 Вы реалист"_s);
    }
}

void WindowsTest::pressedAgain_data()
{
    // The key that closes the end notice, pressed and let go, and how long after it the same key
    // comes again on «Возврат», where the keyboard then is: a new press, which starts a new test.
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("after");
    QTest::newRow("Space, at once") << int(Qt::Key_Space) << 300;
    QTest::newRow("Space, seconds later") << int(Qt::Key_Space) << 3000;
    QTest::newRow("Enter, at once") << int(Qt::Key_Return) << 300;
}

void WindowsTest::pressedAgain()
{
    QFETCH(int, key);
    QFETCH(int, after);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    type(u"3>4>3>4"_s);
    QVERIFY2(modalShown(), "the end notice did not show");
    strike(Qt::Key(key), 100000);
    QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close");
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    QCOMPARE(focused(), Form1->Button1);
    strike(Qt::Key(key), 100000 + after);
    QCOMPARE(testState(), u"---- 1000 Вы реалист"_s);
}

void WindowsTest::menuBarLeft_data()
{
    // Where the keyboard is mid-test (row 2 at its chosen rating 4, «Возврат», «Выход»), how it
    // enters the menu bar (F10, or Alt alone as Qt's own way in) and how it leaves it (Escape, a
    // click on a statement, which takes no focus, Alt again after Alt, or «Правила» given by
    // Enter, its window then closed): it is back where it was, whatever an earlier visit from
    // elsewhere left.
    QTest::addColumn<QString>("where");
    QTest::addColumn<QString>("in");
    QTest::addColumn<QString>("out");
    for (const QString &where : {u"row 2"_s, u"Возврат"_s, u"Выход"_s}) {
        for (const QString &in : {u"F10"_s, u"Alt"_s}) {
            for (const QString &out : {u"Escape"_s, u"a click"_s, u"Alt"_s, u"the rules"_s}) {
                if (out == u"Alt" && in != u"Alt")
                    continue;
                QTest::addRow("%s by %s, left by %s", qPrintable(where), qPrintable(in),
                              qPrintable(out))
                    << where << in << out;
            }
        }
    }
}

namespace {

// «Правила» from the menu bar that has the keyboard, by Enter, and its window closed by Escape.
// Nothing in the test window takes the focus as the window opens: a screen reader would say it
// before the window.
void giveTheRulesCommand()
{
    QStringList focusedMeanwhile;
    const auto watch = QObject::connect(qApp, &QApplication::focusChanged,
                                        [&focusedMeanwhile](QWidget *, QWidget *now) {
                                            if (!now || now->window() != Form1)
                                                return;
                                            // A rating by its row.
                                            const QWidget *named = now;
                                            while (named->objectName().isEmpty())
                                                named = named->parentWidget();
                                            focusedMeanwhile.append(named->objectName());
                                        });
    type(u"rre"_s);
    QWidget *opened = modalShown();
    QObject::disconnect(watch);
    QVERIFY2(opened == Form2, "Enter on «Правила» did not open the rules");
    QVERIFY2(focusedMeanwhile.isEmpty(),
             qPrintable(u"focused in the test window: "_s + focusedMeanwhile.join(u", ")));
    press(Form2, Qt::Key_Escape);
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
}

} // namespace

void WindowsTest::menuBarLeft()
{
    QFETCH(QString, where);
    QFETCH(QString, in);
    QFETCH(QString, out);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    // Alt alone, as the window system gives it: pressed as a modifier, then let go.
    quint64 time = 100000;
    const auto alt = [&time] {
        sendAsTheSystem(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier, time += 500, false);
        sendAsTheSystem(QEvent::KeyRelease, Qt::Key_Alt, {}, time += 80, false);
    };
    type(u"3>4"_s);
    QCOMPARE(focused(), Form1->RadioGroup2->button(3));
    // A visit from row 3 first.
    type(u">"_s);
    press(Form1, Qt::Key_F10);
    press(Form1, Qt::Key_Escape);
    QCOMPARE(focused(), Form1->RadioGroup3->button(0));

    QWidget *was = where == u"row 2"   ? Form1->RadioGroup2->button(3)
                   : where == u"Выход" ? static_cast<QWidget *>(Form1->BitBtn1)
                                       : Form1->Button1;
    was->setFocus(Qt::TabFocusReason);
    if (in == u"F10")
        press(Form1, Qt::Key_F10);
    else
        alt();
    QCOMPARE(focused(), Form1->MainMenu1);
    QCOMPARE(Form1->MainMenu1->activeAction(), Form1->N1);
    if (out == u"Escape")
        press(Form1, Qt::Key_Escape);
    else if (out == u"a click")
        QTest::mouseClick(Form1->Label4, Qt::LeftButton);
    else if (out == u"Alt")
        alt();
    else
        giveTheRulesCommand();
    QVERIFY(!Form1->MainMenu1->activeAction());
    QCOMPARE(focused(), was);
    QCOMPARE(testState(), u"34-- 1110 "_s);
}

#ifdef _WIN32
namespace {

// Whether the window system's key presses of a key reach the program marked as repeats, as Qt
// marks them: seen in the shortcut overrides, which every press of it comes with.
class MarkWatch : public QObject
{
public:
    explicit MarkWatch(int key) : m_key(key) { qApp->installEventFilter(this); }
    ~MarkWatch() override { qApp->removeEventFilter(this); }

    bool marked() const { return m_marked; }

    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::ShortcutOverride &&
            static_cast<QKeyEvent *>(event)->key() == m_key)
            m_marked = static_cast<QKeyEvent *>(event)->isAutoRepeat();
        return false;
    }

private:
    int m_key;
    bool m_marked = false;
};

// Windows' message of a press of Enter, as a keyboard sends it: its scan code, once, and whether
// the key was down already (bit 30).
void postEnterDown(QWidget *window, bool wasDown)
{
    const LPARAM state = 0x001c0001 | (wasDown ? 1 << 30 : 0);
    QVERIFY(PostMessageW(reinterpret_cast<HWND>(window->winId()), WM_KEYDOWN, VK_RETURN, state));
}

} // namespace

void WindowsTest::pressAfterALostReleaseOnWindows_data()
{
    // Enter pressed again half a second after the press that closed the end notice, whose release
    // was lost, as Windows tells it: up until then (pressed again, which starts a new test) or
    // down (held, which decides nothing more).
    QTest::addColumn<bool>("wasDown");
    QTest::addColumn<QString>("shown");
    QTest::newRow("pressed again") << false << u"---- 1000 Вы реалист"_s;
    QTest::newRow("held down") << true << u"3434 0000 Вы реалист"_s;
}

// Windows' own messages, for Qt to make the key events of: Qt marks the second press a repeat,
// having missed the first one's release, and Windows says what it is.
void WindowsTest::pressAfterALostReleaseOnWindows()
{
    QFETCH(bool, wasDown);
    QFETCH(QString, shown);
    QVERIFY(QTest::qWaitForWindowActive(Form1));
    type(u"3>4>3>4"_s);
    QWidget *notice = modalShown();
    QVERIFY2(notice, "the end notice did not show");
    postEnterDown(notice, false);
    QTRY_VERIFY2(!QApplication::activeModalWidget(), "the end notice did not close");
    QVERIFY2(QTest::qWaitForWindowActive(Form1), "the test window did not become active again");
    QCOMPARE(focused(), Form1->Button1);
    QTest::qWait(500);
    const MarkWatch watch(Qt::Key_Return);
    postEnterDown(Form1, wasDown);
    QTRY_VERIFY2(watch.marked(), "Qt did not mark the press after a lost release a repeat");
    QTRY_COMPARE(testState(), shown);
    // Nothing more comes of it.
    QTest::qWait(200);
    QCOMPARE(testState(), shown);
}
#endif

BOTTLE_TEST_MAIN(WindowsTest)
#include "tst_windows.moc"
