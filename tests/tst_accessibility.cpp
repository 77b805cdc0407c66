/*
 * Checks what the three windows tell assistive technology: names, roles, states, descriptions and
 * announcements. One test also goes through a whole run of ratings by accessible actions alone, up
 * to the end notice and the restart. Windows are made afresh before each test and destroyed after
 * it, so no rating carries over. Announcements are gathered by an update handler into a list that
 * outlives the windows, so the test that reads it empties it first.
 */
#include "bottle.h"
#include "platform/announcement.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"

#include <QAccessible>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <array>

using namespace Qt::StringLiterals;

namespace {

QString name(QAccessibleInterface *face)
{
    return face->text(QAccessible::Name);
}

// The first named object of a role below an accessible one, depth first.
QAccessibleInterface *find(QAccessibleInterface *in, QAccessible::Role role)
{
    for (int i = 0; i < in->childCount(); ++i) {
        QAccessibleInterface *child = in->child(i);
        // An object of the right role but without a name is passed over, though the search still
        // goes on below it.
        if (child->role() == role && !name(child).isEmpty())
            return child;
        if (QAccessibleInterface *below = find(child, role))
            return below;
    }
    return nullptr;
}

// Kept outside the class because Qt takes the update handler as a plain function pointer, which
// can't carry a test object.
QStringList announced;

void keepAnnouncements(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // The announcement event exists from Qt 6.8 on, so an older Qt must not see its name at all.
    if (event->type() == QAccessible::Announcement)
        announced.append(static_cast<QAccessibleAnnouncementEvent *>(event)->message());
#else
    Q_UNUSED(event);
#endif
}

} // namespace

class AccessibilityTest : public QObject
{
    Q_OBJECT

private slots:
    void init();
    void cleanup();

    void rowsAndRatings();
    void commandsAndButtons();
    void wholeTestByActions();
    void windowsDescribedByTheirText();
    void everyChoiceAnnounced();
    // Qt Test pairs this with the test by its name and runs the test once for each row added, with
    // init and cleanup around each run.
    void minimisedWindowsKeepTheirNames_data();
    void minimisedWindowsKeepTheirNames();
};

void AccessibilityTest::init()
{
    makeWindows();
}

void AccessibilityTest::cleanup()
{
    destroyWindows();
}

void AccessibilityTest::rowsAndRatings()
{
    const auto rows = Form1->ratingRows();
    const QStringList statements{"Наполовину пустая", "Наполовину полная", "Зависит от содержимого",
                                 "Всё равно"};
    for (int r = 0; r < 4; ++r) {
        QAccessibleInterface *row = accessible(rows[r]);
        QCOMPARE(name(row), statements[r]);
        // At the start just the first row can be answered: r = 0 is enabled, 1 to 3 are disabled.
        QCOMPARE(row->state().disabled, r > 0);
        QCOMPARE(row->childCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QAccessibleInterface *rating = row->child(i);
            QCOMPARE(rating->role(), QAccessible::RadioButton);
            QCOMPARE(name(rating), QString::number(i + 1));
            QCOMPARE(rating->state().disabled, r > 0);
            // Only the ends of the scale are described: rating 1 (i = 0) and rating 5 (i = 4).
            // Ratings 2 to 4 must have an empty description.
            const QString description = i == 0 ? u"Не уверен"_s : i == 4 ? u"Уверен"_s : QString();
            QCOMPARE(rating->text(QAccessible::Description), description);
        }
    }
}

void AccessibilityTest::commandsAndButtons()
{
    QAccessibleInterface *bar = accessible(Form1->MainMenu1);
    QCOMPARE(bar->role(), QAccessible::MenuBar);
    QStringList commands;
    for (int i = 0; i < bar->childCount(); ++i)
        commands.append(name(bar->child(i)));
    // The order counts as well as the names. The extra parentheses keep the macro from splitting
    // the list at its commas.
    QCOMPARE(commands, (QStringList{"Снова", "Выход", "Правила", "О программе"}));
    QCOMPARE(name(accessible(Form1->BitBtn1)), u"Выход");
    QCOMPARE(name(accessible(Form1->Button1)), u"Возврат");
    QCOMPARE(name(accessible(Form1)), u"Пол-бутылки");
    QCOMPARE(accessible(Form1->Panel1)->role(), QAccessible::StaticText);
    QCOMPARE(name(accessible(Form2->Label1)), Form2->Label1->text());
}

void AccessibilityTest::wholeTestByActions()
{
    const auto rows = Form1->ratingRows();
    // These add up to 8, which gives the pessimist verdict expected below. The rows are answered
    // from the top, as the lower ones start disabled.
    const std::array<int, 4> ratings{2, 1, 3, 2};
    for (int r = 0; r < 4; ++r) {
        // Every action is answered at once, the one that ends the test and shows the notice too.
        pressByAccessibility(accessible(rows[r]->button(ratings[r] - 1)));
        // Checked without waiting, so an action that held back its answer until the notice closed
        // would fail here.
        QVERIFY(accessible(rows[r]->button(ratings[r] - 1))->state().checked);
    }
    // The verdict has to be in the panel before the notice is dealt with, since the notice's
    // description repeats it.
    QCOMPARE(name(accessible(Form1->Panel1)), u"Вы пессимист");
    for (RatingGroup *row : rows)
        QVERIFY(accessible(row)->state().disabled);

    QWidget *notice = modalShown();
    QVERIFY2(notice, "the end notice did not show");
    QAccessibleInterface *dialog = accessible(notice);
    QCOMPARE(dialog->role(), QAccessible::AlertMessage); // read out as it comes up
    QCOMPARE(name(dialog), QCoreApplication::applicationName());
    // The verdict, written behind it, is read with it.
    QCOMPARE(dialog->text(QAccessible::Description), u"Вы пессимист");
    QAccessibleInterface *text = find(dialog, QAccessible::StaticText);
    QVERIFY(text);
    QCOMPARE(name(text), u"Конец теста");
    QAccessibleInterface *ok = find(dialog, QAccessible::PushButton);
    QVERIFY(ok);
    QCOMPARE(name(ok), u"OK");
    pressByAccessibility(ok);
    QTRY_VERIFY2(!QApplication::activeModalWidget(), "the end notice did not close after OK");

    pressByAccessibility(accessible(Form1->Button1)); // a push button's press is an animated click
    // The animated click takes effect a moment later, so the result is waited for. An index of -1
    // means no rating is chosen.
    QTRY_COMPARE(Form1->RadioGroup1->itemIndex(), -1);
    QVERIFY(!accessible(Form1->RadioGroup1)->state().disabled);
}

void AccessibilityTest::windowsDescribedByTheirText()
{
    // What a screen reader reads as a window opens: the question, the rules, the about window's
    // lines.
    const auto description = [](QWidget *window) {
        return accessible(window)->text(QAccessible::Description);
    };
    QCOMPARE(description(Form1), Form1->Label1->text());
    // The comparison above would also pass if both texts were empty; this one pins the actual
    // wording.
    QVERIFY(description(Form1).startsWith(u"Перед вами пол-бутылки"));
    QCOMPARE(description(Form2), Form2->Label1->text());
    QCOMPARE(description(Form3),
             QStringList({Form3->Label1->text(), Form3->Label2->text(), Form3->Label3->text()})
                 .join(u'\n'));
}

void AccessibilityTest::everyChoiceAnnounced()
{
    if (!canAnnounce())
        QSKIP("Qt before 6.8 has no announcements");
    // As a screen reader's bridge would be told of them.
    QAccessible::setActive(true);
    // Installing a handler returns the previous one, which is kept so that it can be put back.
    const QAccessible::UpdateHandler bridge = QAccessible::installUpdateHandler(keepAnnouncements);
    // A failed comparison returns from the test at once, so the restoring is left to a guard that
    // runs on every way out.
    const auto restore = qScopeGuard([bridge] {
        QAccessible::installUpdateHandler(bridge);
        QAccessible::setActive(false);
    });
    // Lets events still pending from the opening of the windows arrive now, so that clearing the
    // list discards whatever they announced.
    QCoreApplication::processEvents();
    announced.clear();

    RatingGroup *row = Form1->RadioGroup1;
    QTest::mouseClick(row->button(2), Qt::LeftButton);
    // The digit picks the rating by its number, not by the button that has the key: 5 pressed on
    // button(2) chooses rating 5. Return on button(1) below chooses that button's own rating, 2.
    QTest::keyClick(row->button(2), Qt::Key_5);
    QTest::keyClick(row->button(1), Qt::Key_Return);
    pressByAccessibility(accessible(row->button(0)));
    // Choosing the rating already chosen changes nothing, and says nothing.
    QTest::mouseClick(row->button(0), Qt::LeftButton);
    // Five inputs, four entries: the last click repeats rating 1 and adds nothing.
    QCOMPARE(announced, (QStringList{"Оценка 3", "Оценка 5", "Оценка 2", "Оценка 1"}));
}

void AccessibilityTest::minimisedWindowsKeepTheirNames_data()
{
    addDesignedWindows();
}

void AccessibilityTest::minimisedWindowsKeepTheirNames()
{
    QFETCH(int, window);
    Form *form = designedWindow(window);
    // Read before minimising, so the name is compared with the title the window had while it was
    // open.
    const QString title = form->windowTitle();
    form->showMinimized();
    // The window system may take a while to minimise a window, so the state is polled before the
    // name is read.
    QTRY_VERIFY(form->isMinimized());
    QCOMPARE(name(accessible(form)), title);
}

BOTTLE_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
