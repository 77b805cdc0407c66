#include "support.h"

#include "platform/ratinggroup.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDeadlineTimer>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTimer>

#include <stdexcept>

bool ThrowOnPress::eventFilter(QObject *, QEvent *event)
{
    if (event->type() == QEvent::MouseButtonPress && !m_thrown) {
        m_thrown = true;
        throw std::runtime_error("Сбой при нажатии");
    }
    return false;
}

void whenModalShows(std::function<void(QWidget *modal)> callback)
{
    auto *poll = new QTimer(qApp);
    const QDeadlineTimer deadline(5000);
    QObject::connect(poll, &QTimer::timeout, poll, [poll, deadline, callback] {
        QWidget *modal = QApplication::activeModalWidget();
        if (modal && modal->isVisible() && QTest::qWaitForWindowExposed(modal, 0)) {
            poll->deleteLater();
            poll->stop();
            callback(modal);
        } else if (deadline.hasExpired()) {
            poll->deleteLater();
            poll->stop();
        }
    });
    poll->start(10);
}

QPoint clickPoint(const QAbstractButton *button)
{
    QStyleOptionButton option;
    option.initFrom(button);
    return button->style()
        ->subElementRect(QStyle::SE_RadioButtonIndicator, &option, button)
        .center();
}

void chooseRating(RatingGroup *row, int rating)
{
    QRadioButton *button = row->button(rating - 1);
    QTest::mouseClick(button, Qt::LeftButton, {}, clickPoint(button));
}

void clickCommand(QMenuBar *bar, QAction *command)
{
    QTest::mouseClick(bar, Qt::LeftButton, {}, bar->actionGeometry(command).center());
}
