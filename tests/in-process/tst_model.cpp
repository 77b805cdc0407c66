// Random sequences of what a person can do to the test window, checked against a small model of
// the rules after every step.
//
// Every step is made of real mouse and key events; once the windows are at rest again, what they
// show is compared with what the model predicts.

#include "bottle.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"
#include "widgets/ratinggroup.h"

#include <QAccessible>
#include <QMessageBox>
#include <QRadioButton>

#include <rapidcheck.h>
#include <rapidcheck/state.h>

#include <algorithm>
#include <array>
#include <functional>
#include <map>
#include <ostream>
#include <sstream>
#include <string>
#include <vector>

namespace {

constexpr int rowCount = 4;

// What is over the test window.
enum class Over { Nothing, Notice, Error, Rules, About, Unexpected };

const char *name(Over over)
{
    switch (over) {
    case Over::Nothing:
        return "nothing";
    case Over::Notice:
        return "the end notice";
    case Over::Error:
        return "the error box";
    case Over::Rules:
        return "the rules window";
    case Over::About:
        return "the about window";
    case Over::Unexpected:
        break;
    }
    return "something unexpected";
}

// What a person sees of a test, and the running total: the model's prediction, and what the
// windows show.
struct TestState
{
    std::array<int, rowCount> ratings{}; // 0 while the row shows none
    std::array<bool, rowCount> enabled{true, false, false, false};
    int total = 0;
    std::string verdict;
    Over over = Over::Nothing;
    // What a screen reader reads out with the end notice, while it shows: the verdict.
    std::string noticeDescribed;
    bool testWindowShown = true;
    // False when the windows did not come to rest within a few seconds.
    bool atRest = true;

    bool operator==(const TestState &) const = default;
};

std::ostream &operator<<(std::ostream &out, const TestState &state)
{
    for (int rating : state.ratings)
        out << (rating ? char('0' + rating) : '-');
    out << ' ';
    for (bool enabled : state.enabled)
        out << (enabled ? '1' : '0');
    out << " total " << state.total << " «" << state.verdict << "», " << name(state.over)
        << (state.noticeDescribed.empty() ? "" : " described «" + state.noticeDescribed + "»")
        << " over it" << (state.testWindowShown ? "" : ", test window gone")
        << (state.atRest ? "" : ", not at rest");
    return out;
}

// The rules, written again from what a person expects of the test.
void chooseInModel(TestState &state, int row, int rating)
{
    int &shown = state.ratings.at(row - 1);
    if (state.over != Over::Nothing || !state.enabled.at(row - 1) || shown == rating)
        return;
    shown = rating;
    state.total = 0;
    for (int r : state.ratings)
        state.total += r;
    if (row < rowCount) {
        state.enabled.at(row) = true;
        return;
    }
    state.verdict = state.total <= 9    ? "Вы пессимист"
                    : state.total <= 15 ? "Вы реалист"
                                        : "Вы оптимист";
    state.enabled.fill(false);
    state.over = Over::Notice;
    state.noticeDescribed = state.verdict;
}

void restartInModel(TestState &state)
{
    if (state.over != Over::Nothing)
        return;
    state.ratings.fill(0);
    state.enabled = {true, false, false, false};
    state.total = 0;
}

QList<QWidget *> modalWindows()
{
    QList<QWidget *> modals;
    for (QWidget *window : QApplication::topLevelWidgets()) {
        if (window->isVisible() && window->isModal())
            modals.append(window);
    }
    return modals;
}

Over whatIsOver()
{
    const QList<QWidget *> modals = modalWindows();
    if (modals.isEmpty())
        return Over::Nothing;
    QWidget *modal = modals.constFirst();
    if (modals.size() > 1)
        return Over::Unexpected;
    if (modal == Form2)
        return Over::Rules;
    if (modal == Form3)
        return Over::About;
    if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        if (box->icon() == QMessageBox::NoIcon && box->text() == u"Конец теста")
            return Over::Notice;
        if (box->icon() == QMessageBox::Critical && box->text() == u"Сбой при нажатии")
            return Over::Error;
    }
    return Over::Unexpected;
}

TestState observe()
{
    TestState state;
    const auto rows = Form1->ratingRows();
    for (int i = 0; i < rowCount; ++i) {
        state.ratings.at(i) = rows.at(i)->itemIndex() + 1;
        state.enabled.at(i) = rows.at(i)->isEnabled();
    }
    state.total = Total;
    state.verdict = Form1->Panel1->text().toStdString();
    state.over = whatIsOver();
    if (state.over == Over::Notice) {
        state.noticeDescribed = QAccessible::queryAccessibleInterface(modalWindows().constFirst())
                                    ->text(QAccessible::Description)
                                    .toStdString();
    }
    state.testWindowShown = Form1->isVisible();
    return state;
}

bool exposed(const QWidget *window)
{
    return window->windowHandle() && window->windowHandle()->isExposed();
}

// Takes a step on the windows and returns what they show once they are at rest: whatever the step
// queued is handled, and every window that shows is exposed.
TestState takeStep(const std::function<void()> &step)
{
    step();
    QCoreApplication::processEvents();
    const auto atRest = [] {
        const QList<QWidget *> modals = modalWindows();
        return (!Form1 || exposed(Form1)) &&
               std::all_of(modals.begin(), modals.end(),
                           [](QWidget *modal) { return exposed(modal); });
    };
    const bool rest = QTest::qWaitFor(atRest, 5000);
    TestState state = Form1 ? observe() : TestState{};
    state.atRest = rest;
    return state;
}

// What the run exercised, reported once it has ended.
struct Coverage
{
    long commands = 0;
    long testsEnded = 0;
    // [row - 1][rating - 1]: a rating chosen in a row, and a click on a row that was greyed.
    std::array<std::array<long, 5>, rowCount> chosen{};
    std::array<long, rowCount> greyedClicks{};
    std::map<std::string, long> verdicts;
    std::map<int, long> endTotals;
    // Every way of closing what is over the test window, or of trying to leave past it.
    std::map<std::string, long> waysOut;
};

Coverage coverage;

const std::array<std::string, 3> allVerdicts{"Вы пессимист", "Вы реалист", "Вы оптимист"};

// The test window, made fresh for each sequence and taken down after it. The rules and about
// windows are made once for the whole run, as the program makes them once for all the tests a
// person takes.
class TestWindows
{
public:
    TestWindows()
    {
        atStart = takeStep([] {
            Total = 0;
            Form1 = new TForm1;
            Form1->show();
        });
    }

    ~TestWindows()
    {
        // Whatever the sequence left open, modal or not.
        for (QWidget *window : QApplication::topLevelWidgets()) {
            if (window != Form1 && window->isVisible())
                window->close();
        }
        delete Form1;
        Form1 = nullptr;
    }

    TestWindows(const TestWindows &) = delete;
    TestWindows &operator=(const TestWindows &) = delete;

    TestState atStart;
};

// Windows that do not come to rest would hold up every later sequence and every step of
// shrinking: the run stops at once, saying after what.
[[noreturn]] void stopRestless(const TestState &shown, const std::string &after)
{
    std::ostringstream said;
    said << "the windows did not come to rest within 5 s after " << after << ": " << shown;
    qFatal("%s", said.str().c_str());
}

using Command = rc::state::Command<TestState, TestWindows>;

// Each command is a person's action; run() takes it on the real windows and compares them with
// the model's next state.
class Action : public Command
{
public:
    void run(const TestState &before, TestWindows &) const override
    {
        ++coverage.commands;
        const TestState expected = nextState(before);
        if (expected.over == Over::Notice && before.over != Over::Notice) {
            ++coverage.testsEnded;
            ++coverage.verdicts[expected.verdict];
            ++coverage.endTotals[expected.total];
        }
        count(before, expected);
        const TestState shown = takeStep([this] { take(); });
        if (!shown.atRest) {
            std::ostringstream action;
            show(action);
            stopRestless(shown, action.str());
        }
        RC_ASSERT(shown == expected);
    }

protected:
    virtual void take() const = 0;
    // Adds to the coverage what this action exercises.
    virtual void count(const TestState &, const TestState &) const {}
};

std::vector<int> openRows(const TestState &state)
{
    std::vector<int> open;
    for (int row = 1; row <= rowCount; ++row) {
        if (state.enabled.at(row - 1))
            open.push_back(row);
    }
    return open;
}

// Mostly the row where the test goes on, often any open row, sometimes a greyed one: clicks at
// random rows alone would seldom get a test to its end.
rc::Gen<int> rowToClick(const TestState &state)
{
    const std::vector<int> open = openRows(state);
    const rc::Gen<int> anyRow = rc::gen::element(1, 2, 3, 4);
    if (open.empty())
        return anyRow;
    return rc::gen::weightedOneOf<int>(
        {{5, rc::gen::just(open.back())}, {3, rc::gen::elementOf(open)}, {2, anyRow}});
}

rc::Gen<int> anyRating()
{
    // Uniform, whatever the size of the run: RapidCheck's ranges shrink with the size.
    return rc::gen::element(1, 2, 3, 4, 5);
}

class ChooseRating : public Action
{
public:
    explicit ChooseRating(const TestState &state) : row(*rowToClick(state)) {}

    int row;
    int rating = *anyRating();

    void apply(TestState &state) const override { chooseInModel(state, row, rating); }
    void take() const override { chooseRating(Form1->ratingRows().at(row - 1), rating); }
    void count(const TestState &before, const TestState &after) const override
    {
        if (!before.enabled.at(row - 1))
            ++coverage.greyedClicks.at(row - 1);
        else if (after.ratings.at(row - 1) == rating && before.ratings.at(row - 1) != rating)
            ++coverage.chosen.at(row - 1).at(rating - 1);
    }
    void show(std::ostream &out) const override
    {
        out << "click rating " << rating << " in row " << row;
    }
};

// «Снова» on the menu bar or the «Возврат» button.
class Restart : public Action
{
public:
    bool fromMenu = *rc::gen::element(true, false);

    void apply(TestState &state) const override { restartInModel(state); }
    void take() const override
    {
        if (fromMenu)
            clickCommand(Form1->MainMenu1, Form1->N1);
        else
            QTest::mouseClick(Form1->Button1, Qt::LeftButton);
    }
    void show(std::ostream &out) const override
    {
        out << (fromMenu ? "click «Снова»" : "click «Возврат»");
    }
};

// «Правила» or «О программе» on the menu bar.
class OpenWindow : public Action
{
public:
    bool rules = *rc::gen::element(true, false);

    void apply(TestState &state) const override
    {
        if (state.over == Over::Nothing)
            state.over = rules ? Over::Rules : Over::About;
    }
    void take() const override { clickCommand(Form1->MainMenu1, rules ? Form1->N3 : Form1->N4); }
    void show(std::ostream &out) const override
    {
        out << (rules ? "click «Правила»" : "click «О программе»");
    }
};

// The ways a person closes what is over the test window.
enum class Way { Button, Enter, Escape, WindowSystem };

const char *name(Way way)
{
    switch (way) {
    case Way::Button:
        return "its OK button";
    case Way::Enter:
        return "Enter";
    case Way::Escape:
        return "Escape";
    case Way::WindowSystem:
        break;
    }
    return "its title bar";
}

// The names the coverage counts the ways out by.
std::string closing(Over over, Way way)
{
    return std::string("close ") + name(over) + " by " + name(way);
}

std::string leaving(WayOut way)
{
    return way == WayOut::Command ? "click «Выход»" : "click the close button";
}

class CloseWindow : public Action
{
public:
    void checkPreconditions(const TestState &state) const override
    {
        RC_PRE(state.over == Over::Rules || state.over == Over::About);
    }

    Way way = *rc::gen::element(Way::Escape, Way::WindowSystem);

    void apply(TestState &state) const override { state.over = Over::Nothing; }
    void count(const TestState &before, const TestState &) const override
    {
        ++coverage.waysOut[closing(before.over, way)];
    }
    void take() const override
    {
        QWindow *window = QApplication::activeModalWidget()->windowHandle();
        if (way == Way::Escape)
            QTest::keyClick(window, Qt::Key_Escape);
        else
            window->close();
    }
    void show(std::ostream &out) const override { out << "close the window by " << name(way); }
};

// The end notice or the error box.
class DismissBox : public Action
{
public:
    void checkPreconditions(const TestState &state) const override
    {
        RC_PRE(state.over == Over::Notice || state.over == Over::Error);
    }

    Way way = *rc::gen::element(Way::Button, Way::Enter, Way::Escape, Way::WindowSystem);

    void apply(TestState &state) const override
    {
        state.over = Over::Nothing;
        state.noticeDescribed.clear();
    }
    void count(const TestState &before, const TestState &) const override
    {
        ++coverage.waysOut[closing(before.over, way)];
    }
    void take() const override
    {
        auto *box = static_cast<QMessageBox *>(QApplication::activeModalWidget());
        switch (way) {
        case Way::Button:
            QTest::mouseClick(box->buttons().constFirst(), Qt::LeftButton);
            break;
        case Way::Enter:
            QTest::keyClick(box->windowHandle(), Qt::Key_Return);
            break;
        case Way::Escape:
            QTest::keyClick(box->windowHandle(), Qt::Key_Escape);
            break;
        case Way::WindowSystem:
            box->windowHandle()->close();
        }
    }
    void show(std::ostream &out) const override { out << "dismiss the box by " << name(way); }
};

// A fault inside event handling: the press on a rating throws, once. The error box shows, and
// nothing else changes.
class FaultyPress : public Action
{
public:
    explicit FaultyPress(const TestState &state)
    {
        const std::vector<int> open = openRows(state);
        RC_PRE(!open.empty());
        row = *rc::gen::elementOf(open);
    }

    int row = 1;
    int rating = *anyRating();

    void checkPreconditions(const TestState &state) const override
    {
        RC_PRE(state.over == Over::Nothing && state.enabled.at(row - 1));
    }

    void apply(TestState &state) const override { state.over = Over::Error; }
    void take() const override
    {
        QRadioButton *button = Form1->ratingRows().at(row - 1)->button(rating - 1);
        ThrowOnPress thrower;
        button->installEventFilter(&thrower);
        chooseRating(Form1->ratingRows().at(row - 1), rating);
        button->removeEventFilter(&thrower);
    }
    void show(std::ostream &out) const override
    {
        out << "click rating " << rating << " in row " << row << ", and the press throws";
    }
};

// Leaving the program while a window is over the test window: «Выход» on the menu bar or the close
// button. The window over it blocks both. (Qt blocks the close request a window manager sends from
// the title bar too; QWindow::close(), all there is offscreen, is let through as the program's
// own.)
class TryToLeave : public Action
{
public:
    void checkPreconditions(const TestState &state) const override
    {
        RC_PRE(state.over != Over::Nothing);
    }

    WayOut way = *rc::gen::element(WayOut::Command, WayOut::Button);

    void take() const override { leaveBy(way); }
    void count(const TestState &, const TestState &) const override
    {
        ++coverage.waysOut[leaving(way)];
    }
    void show(std::ostream &out) const override { out << leaving(way); }
};

using Next = std::shared_ptr<const Command>;

// What a person does next: mostly choose a rating, now and then anything else; and with a window
// over the test window, more often close it than click where the window blocks.
rc::Gen<Next> nextAction(const TestState &state)
{
    using rc::state::gen::execOneOfWithArgs;
    if (state.over == Over::Nothing) {
        return rc::gen::weightedOneOf<Next>({{12, execOneOfWithArgs<ChooseRating>()(state)},
                                             {1, execOneOfWithArgs<Restart>()(state)},
                                             {1, execOneOfWithArgs<OpenWindow>()(state)},
                                             {1, execOneOfWithArgs<FaultyPress>()(state)}});
    }
    return rc::gen::weightedOneOf<Next>({{4, execOneOfWithArgs<CloseWindow, DismissBox>()(state)},
                                         {1, execOneOfWithArgs<ChooseRating>()(state)},
                                         {1, execOneOfWithArgs<Restart, OpenWindow>()(state)},
                                         {1, execOneOfWithArgs<TryToLeave>()(state)}});
}

QtMessageHandler passMessage = nullptr;

// The offscreen platform says for every window it shows that it cannot pass size hints on.
void dropSizeHintWarnings(QtMsgType type, const QMessageLogContext &context, const QString &text)
{
    if (text != u"This plugin does not support propagateSizeHints()")
        passMessage(type, context, text);
}

// What the run exercised, printed at its end.
void reportCoverage(long sequences)
{
    qInfo("%ld sequences, %ld commands, %.1f commands a sequence, %ld tests ended", sequences,
          coverage.commands, double(coverage.commands) / double(qMax(1L, sequences)),
          coverage.testsEnded);
    for (int row = 1; row <= rowCount; ++row) {
        QString line = QStringLiteral("row %1: chosen").arg(row);
        for (int rating = 1; rating <= 5; ++rating)
            line += QStringLiteral(" %1×%2").arg(rating).arg(
                coverage.chosen.at(row - 1).at(rating - 1));
        line += QStringLiteral(", clicked while greyed %1").arg(coverage.greyedClicks.at(row - 1));
        qInfo("%s", qPrintable(line));
    }
    QString verdicts = QStringLiteral("verdicts:");
    for (const std::string &verdict : allVerdicts)
        verdicts += QStringLiteral(" «%1» %2")
                        .arg(QString::fromStdString(verdict))
                        .arg(coverage.verdicts[verdict]);
    qInfo("%s", qPrintable(verdicts));
    QString totals = QStringLiteral("totals at the end:");
    for (const auto &[total, times] : coverage.endTotals)
        totals += QStringLiteral(" %1×%2").arg(total).arg(times);
    qInfo("%s", qPrintable(totals));
    for (const auto &[way, times] : coverage.waysOut)
        qInfo("%s: %ld", way.c_str(), times);
}

// Ratings, rows, verdicts, totals at the edges of the bands and ways out that the run never
// exercised.
QStringList unexercised()
{
    QStringList missing;
    for (int row = 1; row <= rowCount; ++row) {
        for (int rating = 1; rating <= 5; ++rating) {
            if (coverage.chosen.at(row - 1).at(rating - 1) == 0)
                missing.append(QStringLiteral("rating %1 chosen in row %2").arg(rating).arg(row));
        }
        if (coverage.greyedClicks.at(row - 1) == 0)
            missing.append(QStringLiteral("a click on row %1 while greyed").arg(row));
    }
    for (const std::string &verdict : allVerdicts) {
        if (coverage.verdicts[verdict] == 0)
            missing.append(QStringLiteral("the verdict «%1»").arg(QString::fromStdString(verdict)));
    }
    for (int edge : {9, 10, 15, 16}) {
        if (coverage.endTotals[edge] == 0)
            missing.append(QStringLiteral("a test ending on %1").arg(edge));
    }
    std::vector<std::string> ways;
    for (Over over : {Over::Rules, Over::About}) {
        for (Way way : {Way::Escape, Way::WindowSystem})
            ways.push_back(closing(over, way));
    }
    for (Over over : {Over::Notice, Over::Error}) {
        for (Way way : {Way::Button, Way::Enter, Way::Escape, Way::WindowSystem})
            ways.push_back(closing(over, way));
    }
    for (WayOut way : {WayOut::Command, WayOut::Button})
        ways.push_back(leaving(way));
    for (const std::string &way : ways) {
        if (coverage.waysOut[way] == 0)
            missing.append(QString::fromStdString(way));
    }
    return missing;
}

} // namespace

class ModelTest : public QObject
{
    Q_OBJECT

private slots:
    void anySequenceOfActions();
};

void ModelTest::anySequenceOfActions()
{
    // Ten thousand sequences of up to 40 actions unless told otherwise, as
    // RC_PARAMS="seed=… max_success=… max_size=…" or RapidCheck's "reproduce=…" does.
    if (!qEnvironmentVariableIsSet("RC_PARAMS"))
        qputenv("RC_PARAMS", "max_success=10000 max_size=40");

    passMessage = qInstallMessageHandler(dropSizeHintWarnings);
    Form2 = new TForm2;
    Form3 = new TForm3;
    long sequences = 0;
    const bool passed =
        rc::check("any sequence of actions keeps the test window to the rules", [&] {
            ++sequences;
            TestWindows windows;
            if (!windows.atStart.atRest)
                stopRestless(windows.atStart, "making a fresh test window");
            RC_ASSERT(windows.atStart == TestState{});
            rc::state::check(TestState{}, windows, nextAction);
        });
    delete Form3;
    delete Form2;
    qInstallMessageHandler(passMessage);
    QVERIFY(passed);
    reportCoverage(sequences);
    // A reproduced failure runs one sequence: it cannot be expected to reach everything.
    if (!qEnvironmentVariable("RC_PARAMS").contains(u"reproduce")) {
        const QStringList missing = unexercised();
        QVERIFY2(missing.isEmpty(), qPrintable("never exercised: " + missing.join(u", ")));
    }
}

BOTTLE_TEST_MAIN(ModelTest)
#include "tst_model.moc"
