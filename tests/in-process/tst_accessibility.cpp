#include "accessibility/announcement.h"
#include "bottle.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"
#include "widgets/messages.h"

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QScopeGuard>
#include <QTest>

#include <array>
#include <utility>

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
        if (child->role() == role && !name(child).isEmpty())
            return child;
        if (QAccessibleInterface *below = find(child, role))
            return below;
    }
    return nullptr;
}

QStringList announced;

void keepAnnouncements(QAccessibleEvent *event)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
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
    void actionsDoneWhenAnswered_data();
    void actionsDoneWhenAnswered();
    void windowsDescribedByTheirText();
    void textsAsHeard_data();
    void textsAsHeard();
    void everyChoiceAnnounced();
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
        QCOMPARE(row->state().disabled, r > 0);
        QCOMPARE(row->childCount(), 5);
        for (int i = 0; i < 5; ++i) {
            QAccessibleInterface *rating = row->child(i);
            QCOMPARE(rating->role(), QAccessible::RadioButton);
            QCOMPARE(name(rating), QString::number(i + 1));
            QCOMPARE(rating->state().disabled, r > 0);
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
    QCOMPARE(commands, (QStringList{"Снова", "Выход", "Правила", "О программе"}));
    QCOMPARE(name(accessible(Form1->BitBtn1)), u"Выход");
    QCOMPARE(name(accessible(Form1->Button1)), u"Возврат");
    QCOMPARE(name(accessible(Form1)), u"Пол-бутылки");
    QCOMPARE(accessible(Form1->Panel1)->role(), QAccessible::StaticText);
    QVERIFY(name(accessible(Form2->Label1)).startsWith(u"Прочитайте условие."));
}

void AccessibilityTest::wholeTestByActions()
{
    // Two tests, of two bands: what the end notice reads out is the verdict of each.
    const auto rows = Form1->ratingRows();
    for (const auto &[ratings, verdict] : {std::pair{std::array{2, 1, 3, 2}, u"Вы пессимист"_s},
                                           std::pair{std::array{5, 4, 3, 5}, u"Вы оптимист"_s}}) {
        for (int r = 0; r < 4; ++r) {
            // Every action is answered at once, the one that ends the test and shows the notice
            // too.
            pressByAccessibility(accessible(rows[r]->button(ratings[r] - 1)));
            QVERIFY(accessible(rows[r]->button(ratings[r] - 1))->state().checked);
        }
        QCOMPARE(name(accessible(Form1->Panel1)), verdict);
        for (RatingGroup *row : rows)
            QVERIFY(accessible(row)->state().disabled);

        QWidget *notice = modalShown();
        QVERIFY2(notice, "the end notice did not show");
        QAccessibleInterface *dialog = accessible(notice);
        QCOMPARE(dialog->role(), QAccessible::AlertMessage); // read out as it comes up
        QCOMPARE(name(dialog), QCoreApplication::applicationName());
        // The verdict, written behind it, is read with it.
        QCOMPARE(dialog->text(QAccessible::Description), verdict);
        QAccessibleInterface *text = find(dialog, QAccessible::StaticText);
        QVERIFY(text);
        QCOMPARE(name(text), u"Конец теста");
        QAccessibleInterface *ok = find(dialog, QAccessible::PushButton);
        QVERIFY(ok);
        QCOMPARE(name(ok), u"OK");
        pressByAccessibility(ok);
        QVERIFY2(!QApplication::activeModalWidget(), "the end notice did not close after OK");

        pressByAccessibility(accessible(Form1->Button1));
        QCOMPARE(Form1->RadioGroup1->itemIndex(), -1);
        QVERIFY(!accessible(Form1->RadioGroup1)->state().disabled);
    }
}

void AccessibilityTest::actionsDoneWhenAnswered_data()
{
    // Ratings given through the bridge first ("22" in rows 1 and 2; four end the test, its notice
    // left showing), then two actions at once, with no event handled between them: "Возврат",
    // "Снова", "Правила", "OK" on the end notice, a rating through the bridge ("1:5", rating 5 in
    // row 1) or by a click ("click 1:5"). Then what the test window shows, and what is over it.
    QTest::addColumn<QString>("answered");
    QTest::addColumn<QStringList>("actions");
    QTest::addColumn<QString>("shown");
    QTest::addColumn<QString>("over");
    QTest::newRow("«Возврат», then a rating in row 1")
        << u"22"_s << QStringList{"Возврат", "1:5"} << u"5--- 1100 "_s << QString();
    QTest::newRow("«Возврат», then a click on a rating in row 1")
        << u"22"_s << QStringList{"Возврат", "click 1:5"} << u"5--- 1100 "_s << QString();
    QTest::newRow("«Снова», then a rating in row 1")
        << u"22"_s << QStringList{"Снова", "1:5"} << u"5--- 1100 "_s << QString();
    QTest::newRow("«Возврат», then «Правила»")
        << u"22"_s << QStringList{"Возврат", "Правила"} << u"---- 1000 "_s << u"Правила "_s;
    // The row greyed by the restart refuses the rating.
    QTest::newRow("«Возврат», then the last rating")
        << u"555"_s << QStringList{"Возврат", "4:3"} << u"---- 1000 "_s << QString();
    // The notice gone, «Возврат» takes input again.
    QTest::newRow("OK on the end notice, then «Возврат»")
        << u"5555"_s << QStringList{"OK", "Возврат"} << u"---- 1000 Вы оптимист"_s << QString();
}

namespace {

// The title of the modal window that shows, if any.
QString over()
{
    const QWidget *modal = QApplication::activeModalWidget();
    return modal ? modal->windowTitle() : QString();
}

// An action as an assistive tool gives it: what the control offers by default, or else what it
// would offer, which it refuses.
void act(QAccessibleInterface *control, const QString &refused)
{
    QVERIFY(control);
    QAccessibleActionInterface *actions = control->actionInterface();
    QVERIFY(actions);
    const QStringList names = actions->actionNames();
    actions->doAction(names.isEmpty() ? refused : names.constFirst());
}

void act(const QString &action)
{
    const auto rating = [&action] {
        const QStringList place = action.section(u' ', -1).split(u':');
        return Form1->ratingRows().at(place.at(0).toInt() - 1)->button(place.at(1).toInt() - 1);
    };
    const QString press = QAccessibleActionInterface::pressAction();
    if (action == u"Возврат")
        act(accessible(Form1->Button1), press);
    else if (action == u"Снова")
        act(accessibleCommand(Form1->MainMenu1, Form1->N1), press);
    else if (action == u"Правила")
        act(accessibleCommand(Form1->MainMenu1, Form1->N3), press);
    else if (action == u"OK")
        act(find(accessible(QApplication::activeModalWidget()), QAccessible::PushButton), press);
    else if (action.startsWith(u"click "))
        QTest::mouseClick(rating(), Qt::LeftButton, {}, clickPoint(rating()));
    else
        act(accessible(rating()), QAccessibleActionInterface::toggleAction());
}

} // namespace

void AccessibilityTest::actionsDoneWhenAnswered()
{
    QFETCH(QString, answered);
    QFETCH(QStringList, actions);
    QFETCH(QString, shown);
    QFETCH(QString, over);
    const auto rows = Form1->ratingRows();
    for (int r = 0; r < answered.size(); ++r)
        pressByAccessibility(accessible(rows[r]->button(answered[r].digitValue() - 1)));
    if (answered.size() == 4)
        QVERIFY2(modalShown(), "the end notice did not show");

    for (const QString &action : actions)
        act(action);
    // Each was done as it was answered, and nothing of it comes later.
    QCOMPARE(testState(), shown);
    QCOMPARE(::over(), over);
    QTest::qWait(300);
    QCOMPARE(testState(), shown);
    QCOMPARE(::over(), over);
}

void AccessibilityTest::windowsDescribedByTheirText()
{
    // What a screen reader reads as a window opens: the question, the rules, the about window's
    // lines.
    const auto description = [](QWidget *window) {
        return accessible(window)->text(QAccessible::Description);
    };
    QCOMPARE(description(Form1), name(accessible(Form1->Label1)));
    QVERIFY(description(Form1).startsWith(u"Перед вами пол-бутылки"));
    QCOMPARE(description(Form2), name(accessible(Form2->Label1)));
    QCOMPARE(description(Form3),
             QStringList({Form3->Label1->text(), Form3->Label2->text(), Form3->Label3->text()})
                 .join(u'\n'));
}

void AccessibilityTest::textsAsHeard_data()
{
    // A text as the design draws it, and as a screen reader is to read it: the word the design
    // broke with a hyphen for its line read as one, and the trailing dots as one ellipsis, which
    // a reader says as a pause, not as "dot dot dot".
    QTest::addColumn<int>("window");
    QTest::addColumn<QString>("drawn");
    QTest::addColumn<QString>("heard");
    QTest::newRow("the question's dots") << 1 << u"бутылка..."_s << u"бутылка…"_s;
    QTest::newRow("the rules' line-break hyphen")
        << 2 << u"\"ОК\".Наж-  мите на"_s << u"\"ОК\".Нажмите на"_s;
    QTest::newRow("the rules' dots") << 2 << u"скорее всего нет...)"_s << u"скорее всего нет…)"_s;
    // A hyphen that is not a line's break stays.
    QTest::newRow("the rules' dashes") << 2 << u"(1-неверно;2-скорее"_s << u"(1-неверно;2-скорее"_s;
}

void AccessibilityTest::textsAsHeard()
{
    QFETCH(int, window);
    QFETCH(QString, drawn);
    QFETCH(QString, heard);
    QLabel *label = window == 1 ? Form1->Label1 : Form2->Label1;
    QVERIFY2(label->text().contains(drawn), qPrintable(label->text()));
    for (const QString &read :
         {name(accessible(label)), accessible(label->window())->text(QAccessible::Description)}) {
        QVERIFY2(read.contains(heard), qPrintable(read));
        QVERIFY2(heard == drawn || !read.contains(drawn), qPrintable(read));
    }
}

void AccessibilityTest::everyChoiceAnnounced()
{
    if (!canAnnounce())
        QSKIP("Qt before 6.8 has no announcements");
    // As a screen reader's bridge would be told of them.
    QAccessible::setActive(true);
    const QAccessible::UpdateHandler bridge = QAccessible::installUpdateHandler(keepAnnouncements);
    const auto restore = qScopeGuard([bridge] {
        QAccessible::installUpdateHandler(bridge);
        QAccessible::setActive(false);
    });
    QCoreApplication::processEvents();
    announced.clear();

    RatingGroup *row = Form1->RadioGroup1;
    QTest::mouseClick(row->button(2), Qt::LeftButton);
    QTest::keyClick(row->button(2), Qt::Key_5);
    QTest::keyClick(row->button(1), Qt::Key_Return);
    pressByAccessibility(accessible(row->button(0)));
    // Choosing the rating already chosen changes nothing, and says nothing.
    QTest::mouseClick(row->button(0), Qt::LeftButton);
    QCOMPARE(announced, (QStringList{"Оценка 3", "Оценка 5", "Оценка 2", "Оценка 1"}));
}

void AccessibilityTest::minimisedWindowsKeepTheirNames_data()
{
    addDesignedWindows();
    QTest::newRow("end notice") << 0;
}

// Minimised, a window goes by its icon text, on the bus as in the window list.
void AccessibilityTest::minimisedWindowsKeepTheirNames()
{
    QFETCH(int, window);
    QWidget *shown = nullptr;
    if (window) {
        shown = designedWindow(window);
    } else {
        showMessage(QStringLiteral("Конец теста"), Form1->Panel1->text(), Form1);
        shown = modalShown();
        QVERIFY2(shown, "the end notice did not show");
    }
    const QString title = shown->windowTitle();
    shown->showMinimized();
    QTRY_VERIFY(shown->isMinimized());
    QCOMPARE(shown->windowIconText(), title);
    QCOMPARE(name(accessible(shown)), title);
    if (!window)
        shown->close();
}

BOTTLE_TEST_MAIN(AccessibilityTest)
#include "tst_accessibility.moc"
