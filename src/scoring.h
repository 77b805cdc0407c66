#pragma once

#include <QString>

#include <cstdint>
#include <optional>

// The rules of the test: which rating rows are open, the running total and the verdict.
//
// The four rating rows are numbered 1 to 4. Row 1 is open from the start; a rating chosen in
// row N opens row N + 1, and a rating chosen in row 4 ends the test: the verdict for the total
// is written, every row is locked and the end-of-test notice is shown. A restart clears every
// answer and opens row 1 alone.
//
// The total is always the sum of the ratings the rows show at the moment, so changing one's mind
// in an earlier row can neither count a rating twice nor lose one.
//
// It knows no widget: it reads and changes the window only through Scoring::Window, and it
// keeps no state of its own beyond the total it is given.
class Scoring
{
public:
    static constexpr int RowCount = 4;

    // What the rules need of the test window. Rows are numbered 1 to RowCount.
    class Window
    {
    public:
        // The selection index of a row: -1 while nothing is chosen, else 0 to 4.
        virtual int itemIndex(int row) const = 0;
        virtual void clearSelection(int row) = 0;
        virtual void setRowEnabled(int row, bool enabled) = 0;
        virtual void setVerdict(const QString &text) = 0;
        // Shows a modal notice with a single OK button, as the last thing the rules do.
        virtual void showNotice(const QString &text) = 0;

    protected:
        ~Window() = default;
    };

    Scoring(Window &window, std::int32_t &total);

    // The user chose a different rating in the given row.
    void ratingChosen(int row);
    // Back to the start: no answers, row 1 open alone, total 0. The last verdict stays shown.
    void restart();

    // The verdict for a total of four ratings (4 to 20); none for any other total.
    static std::optional<QString> VerdictFor(std::int32_t total);

private:
    std::int32_t shownRatingsSum() const;

    Window &m_window;
    std::int32_t &m_total;
};
