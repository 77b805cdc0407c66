/*
 * Checks the scoring rules without any GUI, by running Scoring against an in-memory window. Each
 * sequence is a short script: play applies a step to the fake window as a person's click would,
 * then tells Scoring which row changed, and Scoring answers through the window's overrides and the
 * running total. The test then compares the total, verdict, row states and notices left at the
 * end. Every data row gets a fresh window, total and Scoring, so no case depends on another. The
 * verdict bands are checked separately, straight from a total.
 */
#include "scoring.h"

#include <QTest>

#include <array>

namespace {

// A test window in memory that behaves like the real one: a locked row takes no choice, and
// choosing the rating a row already shows raises nothing.
class FakeWindow : public Scoring::Window
{
public:
    // Zero-based ratings, -1 for none: rating 3 is stored as 2. Each row needs its own -1 here, as
    // an element left out would be 0, which reads as rating 1.
    std::array<int, Scoring::RowCount> indices{-1, -1, -1, -1};
    std::array<bool, Scoring::RowCount> enabled{true, false, false, false};
    QString verdict;
    QStringList notices;
    // What was on the window each time a notice came up.
    QStringList verdictsAtNotice;
    // Copies, because a later restart changes the live flags.
    QList<std::array<bool, Scoring::RowCount>> enabledAtNotice;

    // Rows count from 1 in this interface and from 0 in the arrays. Row 0 or a row past the end
    // makes at() throw instead of touching other memory.
    int itemIndex(int row) const override { return indices.at(row - 1); }
    void clearSelection(int row) override { indices.at(row - 1) = -1; }
    void setRowEnabled(int row, bool on) override { enabled.at(row - 1) = on; }
    void setVerdict(const QString &text) override { verdict = text; }
    void showNotice(const QString &text) override
    {
        // The three lists grow together, so entry i of each describes the same notice.
        notices.append(text);
        verdictsAtNotice.append(verdict);
        enabledAtNotice.append(enabled);
    }
};

// Plays "row:rating" choices and "R" restarts, separated by spaces.
void play(FakeWindow &window, Scoring &scoring, const QString &steps)
{
    // An empty script must give no steps; a kept empty part would parse as row 0 and throw below.
    for (const QString &step : steps.split(u' ', Qt::SkipEmptyParts)) {
        if (step == u"R") {
            scoring.restart();
            continue;
        }
        // "3:5" gives row 3 and index 4.
        const int row = step.section(u':', 0, 0).toInt();
        const int index = step.section(u':', 1, 1).toInt() - 1;
        if (!window.enabled.at(row - 1) || window.indices.at(row - 1) == index)
            continue;
        // The choice is stored before the call because ratingChosen gets only the row number; the
        // rating itself has to be read from the window.
        window.indices.at(row - 1) = index;
        scoring.ratingChosen(row);
    }
}

QString enabledRows(const std::array<bool, Scoring::RowCount> &enabled)
{
    QString rows;
    for (bool on : enabled)
        rows += on ? u'1' : u'0';
    return rows;
}

} // namespace

class ScoringTest : public QObject
{
    Q_OBJECT

private slots:
    // Qt Test pairs each _data function with its test by name and runs the test once per data row.
    void verdictBands_data();
    void verdictBands();
    void sequences_data();
    void sequences();
};

void ScoringTest::verdictBands_data()
{
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("verdict");

    // Both edges of each band are tested, with 3 and 21 just outside. An empty text stands for no
    // verdict.
    QTest::newRow("below every band") << 3 << QString();
    QTest::newRow("lowest pessimist") << 4 << "Вы пессимист";
    QTest::newRow("highest pessimist") << 9 << "Вы пессимист";
    QTest::newRow("lowest realist") << 10 << "Вы реалист";
    QTest::newRow("highest realist") << 15 << "Вы реалист";
    QTest::newRow("lowest optimist") << 16 << "Вы оптимист";
    QTest::newRow("highest optimist") << 20 << "Вы оптимист";
    QTest::newRow("above every band") << 21 << QString();
    QTest::newRow("zero") << 0 << QString();
    QTest::newRow("negative") << -7 << QString();
    QTest::newRow("largest") << std::numeric_limits<std::int32_t>::max() << QString();
}

void ScoringTest::verdictBands()
{
    QFETCH(int, total);
    QFETCH(QString, verdict);
    QCOMPARE(Scoring::VerdictFor(total).value_or(QString()), verdict);
}

void ScoringTest::sequences_data()
{
    QTest::addColumn<QString>("steps");
    QTest::addColumn<int>("total");
    QTest::addColumn<QString>("verdict");
    QTest::addColumn<QString>("enabled");
    QTest::addColumn<int>("notices");

    QTest::newRow("nothing yet") << "" << 0 << ""
                                 << "1000" << 0;
    QTest::newRow("rows open one by one") << "1:3 2:4" << 7 << ""
                                          << "1110" << 0;
    // After 1:3 only row 2 has opened, so play drops both later steps and the total stays 3.
    QTest::newRow("a locked row takes no choice") << "1:3 3:5 4:5" << 3 << ""
                                                  << "1100" << 0;
    QTest::newRow("all ones") << "1:1 2:1 3:1 4:1" << 4 << "Вы пессимист"
                              << "0000" << 1;
    QTest::newRow("nine") << "1:2 2:2 3:2 4:3" << 9 << "Вы пессимист"
                          << "0000" << 1;
    QTest::newRow("ten") << "1:3 2:3 3:2 4:2" << 10 << "Вы реалист"
                         << "0000" << 1;
    QTest::newRow("fifteen") << "1:4 2:4 3:4 4:3" << 15 << "Вы реалист"
                             << "0000" << 1;
    QTest::newRow("sixteen") << "1:4 2:4 3:4 4:4" << 16 << "Вы оптимист"
                             << "0000" << 1;
    QTest::newRow("all fives") << "1:5 2:5 3:5 4:5" << 20 << "Вы оптимист"
                               << "0000" << 1;
    // A change of mind replaces the earlier rating instead of adding to it.
    QTest::newRow("row 2 changed") << "1:3 2:2 2:4 3:5 4:5" << 17 << "Вы оптимист"
                                   << "0000" << 1;
    // 5+5+5 is 15, the change in row 2 makes it 14, and the last 5 gives 19.
    QTest::newRow("row 2 changed late") << "1:5 2:5 3:5 2:4 4:5" << 19 << "Вы оптимист"
                                        << "0000" << 1;
    QTest::newRow("row 1 changed late") << "1:1 2:1 3:1 1:2 4:1" << 5 << "Вы пессимист"
                                        << "0000" << 1;
    QTest::newRow("row 1 changed keeps later rows") << "1:3 2:2 1:5" << 7 << ""
                                                    << "1110" << 0;
    QTest::newRow("same rating again is no choice") << "1:3 1:3 2:3 2:3" << 6 << ""
                                                    << "1110" << 0;
    // A restart clears every answer, opens row 1 alone and keeps the last verdict on show.
    QTest::newRow("restart after a test") << "1:5 2:5 3:5 4:5 R" << 0 << "Вы оптимист"
                                          << "1000" << 1;
    QTest::newRow("restart mid-test") << "1:2 2:3 3:4 R" << 0 << ""
                                      << "1000" << 0;
    // The second round counts only because the restart cleared the selections; otherwise play
    // would skip each step as unchanged.
    QTest::newRow("retake with the same ratings")
        << "1:5 2:5 3:5 4:5 R 1:5 2:5 3:5 4:5" << 20 << "Вы оптимист"
        << "0000" << 2;
    QTest::newRow("retake overwrites the verdict")
        << "1:5 2:5 3:5 4:5 R 1:1 2:2 3:1 4:1" << 5 << "Вы пессимист"
        << "0000" << 2;
    QTest::newRow("restart mid-retake") << "1:1 2:1 3:1 4:1 R 1:4 2:4 R 1:2" << 2 << "Вы пессимист"
                                        << "1100" << 1;
    QTest::newRow("locked after the end") << "1:2 2:2 3:2 4:2 1:5 4:3" << 8 << "Вы пессимист"
                                          << "0000" << 1;
}

void ScoringTest::sequences()
{
    QFETCH(QString, steps);
    QFETCH(int, total);
    QFETCH(QString, verdict);
    QFETCH(QString, enabled);
    QFETCH(int, notices);

    FakeWindow window;
    // Declared before scoring, which updates it, so it outlives that object.
    std::int32_t runningTotal = 0;
    Scoring scoring(window, runningTotal);
    play(window, scoring, steps);

    QCOMPARE(runningTotal, total);
    QCOMPARE(window.verdict, verdict);
    QCOMPARE(enabledRows(window.enabled), enabled);
    QCOMPARE(window.notices.size(), notices);
    for (int i = 0; i < window.notices.size(); ++i) {
        QCOMPARE(window.notices[i], u"Конец теста");
        // The verdict is written and every row locked before the notice comes up.
        QVERIFY(!window.verdictsAtNotice[i].isEmpty());
        QCOMPARE(enabledRows(window.enabledAtNotice[i]), u"0000");
    }
}

QTEST_APPLESS_MAIN(ScoringTest)
#include "tst_scoring.moc"
