#include "bottle.h"

#include "platform/messages.h"
#include "platform/modality.h"
#include "Unit2.h"
#include "Unit3.h"

#include <array>

TForm1 *Form1 = nullptr;
std::int32_t Total = 0;

TForm1::TForm1(QWidget *parent) : Form(parent), m_scoring(*this, Total)
{
    setupUi(this);
    formLoaded();

    const auto handle = [this](auto *sender, auto signal, void (TForm1::*handler)(QObject *)) {
        // A command reaches the window under a modal one only through an assistive tool; it is
        // refused there as a click is.
        connect(sender, signal, this, [this, sender, handler] {
            if (!isBlockedByModal(this))
                (this->*handler)(sender);
        });
    };
    handle(RadioGroup1, &RatingGroup::selectionChanged, &TForm1::RadioGroup1Click);
    handle(RadioGroup2, &RatingGroup::selectionChanged, &TForm1::RadioGroup2Click);
    handle(RadioGroup3, &RatingGroup::selectionChanged, &TForm1::RadioGroup3Click);
    handle(RadioGroup4, &RatingGroup::selectionChanged, &TForm1::RadioGroup4Click);
    handle(Button1, &QPushButton::clicked, &TForm1::Button1Click);
    handle(N1, &QAction::triggered, &TForm1::N1Click);
    handle(N2, &QAction::triggered, &TForm1::N2Click);
    handle(N3, &QAction::triggered, &TForm1::N3Click);
    handle(N4, &QAction::triggered, &TForm1::N4Click);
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
    m_scoring.restart();
}

void TForm1::N1Click(QObject *)
{
    m_scoring.restart();
}

void TForm1::N2Click(QObject *)
{
    close();
}

void TForm1::N3Click(QObject *)
{
    Form2->showModalSoon();
}

void TForm1::N4Click(QObject *)
{
    Form3->showModalSoon();
}

RatingGroup *TForm1::ratingRow(int number) const
{
    const std::array<RatingGroup *, Scoring::RowCount> rows{RadioGroup1, RadioGroup2, RadioGroup3,
                                                            RadioGroup4};
    return rows.at(number - 1);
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
    // The test is over: the rows are greyed, and the keys go on to a new test, not out.
    Button1->setFocus(Qt::OtherFocusReason);
    // From the event loop once the choice that ended the test is handled, so that whatever made
    // the choice, a screen reader's action too, has its answer before the notice waits.
    QMetaObject::invokeMethod(
        this, [text] { showMessage(text); }, Qt::QueuedConnection);
}
