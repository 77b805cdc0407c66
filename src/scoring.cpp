/*
 * Applies the test's rules through the window interface, writing the total into the caller's
 * variable.
 */
#include "scoring.h"

Scoring::Scoring(Window &window, std::int32_t &total) : m_window(window), m_total(total)
{
}

void Scoring::ratingChosen(int row)
{
    m_total = shownRatingsSum();
    if (row < RowCount) {
        m_window.setRowEnabled(row + 1, true);
        return;
    }
    // A total outside 4 to 20 leaves the previous verdict in place.
    if (const auto verdict = VerdictFor(m_total))
        m_window.setVerdict(*verdict);
    for (int r = 1; r <= RowCount; ++r)
        m_window.setRowEnabled(r, false);
    m_window.showNotice(QStringLiteral("Конец теста"));
}

void Scoring::restart()
{
    for (int r = 1; r <= RowCount; ++r) {
        m_window.clearSelection(r);
        m_window.setRowEnabled(r, r == 1);
    }
    m_total = 0;
}

// The three ranges meet without gaps: 9 still belongs to the first, 10 to the second.
std::optional<QString> Scoring::VerdictFor(std::int32_t total)
{
    if (total >= 4 && total <= 9)
        return QStringLiteral("Вы пессимист");
    if (total >= 10 && total <= 15)
        return QStringLiteral("Вы реалист");
    if (total >= 16 && total <= 20)
        return QStringLiteral("Вы оптимист");
    return std::nullopt;
}

std::int32_t Scoring::shownRatingsSum() const
{
    std::int32_t sum = 0;
    for (int r = 1; r <= RowCount; ++r) {
        // Indices 0, 2, 4 and 1 count as 1, 3, 5 and 2, total 11; an unchosen row's -1 adds
        // nothing.
        if (const int index = m_window.itemIndex(r); index >= 0)
            sum += index + 1;
    }
    return sum;
}
