#pragma once

#include "scoring.h"
#include "ui_bottle.h"
#include "widgets/form.h"

#include <array>
#include <cstdint>

// The test window: the question, a rating row for each of the four statements, the verdict
// panel, the two buttons and the menu. It passes the user's choices on to the scoring rules and
// lends them its rows, its panel and the notice box.
class TForm1 : public Form, public Ui::TForm1, private Scoring::Window
{
    Q_OBJECT

public:
    explicit TForm1(QWidget *parent = nullptr);

    void RadioGroup1Click(QObject *Sender);
    void RadioGroup2Click(QObject *Sender);
    void RadioGroup3Click(QObject *Sender);
    void RadioGroup4Click(QObject *Sender);
    void Button1Click(QObject *Sender);
    void N1Click(QObject *Sender);
    void N2Click(QObject *Sender);
    void N3Click(QObject *Sender);
    void N4Click(QObject *Sender);

    // The four rating rows, row 1 first.
    std::array<RatingGroup *, Scoring::RowCount> ratingRows() const;

private:
    void startAgain();
    RatingGroup *ratingRow(int number) const;

    int itemIndex(int row) const override;
    void clearSelection(int row) override;
    void setRowEnabled(int row, bool enabled) override;
    void setVerdict(const QString &text) override;
    void showNotice(const QString &text) override;

    Scoring m_scoring;
};

extern TForm1 *Form1;

// The running total of the test in progress.
extern std::int32_t Total;
