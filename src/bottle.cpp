#include "bottle.h"

#include "Unit2.h"
#include "Unit3.h"
#include "widgets/messages.h"

TForm1 *Form1 = nullptr;
std::int32_t Total = 0;

TForm1::TForm1(QWidget *parent) : Form(parent), m_scoring(*this, Total)
{
    setupUi(this);
    formLoaded();

    connect(RadioGroup1, &RatingGroup::selectionChanged, this,
            [this] { RadioGroup1Click(RadioGroup1); });
    connect(RadioGroup2, &RatingGroup::selectionChanged, this,
            [this] { RadioGroup2Click(RadioGroup2); });
    connect(RadioGroup3, &RatingGroup::selectionChanged, this,
            [this] { RadioGroup3Click(RadioGroup3); });
    connect(RadioGroup4, &RatingGroup::selectionChanged, this,
            [this] { RadioGroup4Click(RadioGroup4); });
    connect(Button1, &QPushButton::clicked, this, [this] { Button1Click(Button1); });
    connect(N1, &QAction::triggered, this, [this] { N1Click(N1); });
    connect(N2, &QAction::triggered, this, [this] { N2Click(N2); });
    connect(N3, &QAction::triggered, this, [this] { N3Click(N3); });
    connect(N4, &QAction::triggered, this, [this] { N4Click(N4); });
}

void TForm1::RadioGroup1Click(QObject *)
{
    m_scoring.ratingChosen(1);
}

void TForm1::RadioGroup2Click(QObject *)
{
    m_scoring.ratingChosen(2);
}

void TForm1::RadioGroup3Click(QObject *)
{
    m_scoring.ratingChosen(3);
}

void TForm1::RadioGroup4Click(QObject *)
{
    m_scoring.ratingChosen(4);
}

void TForm1::Button1Click(QObject *)
{
    startAgain();
}

void TForm1::N1Click(QObject *)
{
    startAgain();
}

void TForm1::N2Click(QObject *)
{
    close();
}

void TForm1::N3Click(QObject *)
{
    Form2->showModal(this);
}

void TForm1::N4Click(QObject *)
{
    Form3->showModal(this);
}

void TForm1::startAgain()
{
    m_scoring.restart();
    // A new test starts where the first one did, with the keyboard in row 1: the row the focus was
    // in may have been greyed.
    RadioGroup1->focusTabStop(Qt::OtherFocusReason);
}

std::array<RatingGroup *, Scoring::RowCount> TForm1::ratingRows() const
{
    return {RadioGroup1, RadioGroup2, RadioGroup3, RadioGroup4};
}

RatingGroup *TForm1::ratingRow(int number) const
{
    return ratingRows().at(number - 1);
}

int TForm1::itemIndex(int row) const
{
    return ratingRow(row)->itemIndex();
}

void TForm1::clearSelection(int row)
{
    ratingRow(row)->setItemIndex(-1);
}

void TForm1::setRowEnabled(int row, bool enabled)
{
    ratingRow(row)->setEnabled(enabled);
}

void TForm1::setVerdict(const QString &text)
{
    Panel1->setText(text);
}

void TForm1::showNotice(const QString &text)
{
    // The test is over: the rows are greyed, and the keys go on to a new test, not out. The
    // verdict is written behind the notice; a screen reader reads it with the notice.
    Button1->setFocus(Qt::OtherFocusReason);
    showMessage(text, Panel1->text(), this);
}
