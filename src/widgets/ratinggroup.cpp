#include "ratinggroup.h"

#include "accessibility/announcement.h"
#include "platform/platform.h"

#include <QAccessible>
#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QRadioButton>
#include <QScopedValueRollback>

#include <cmath>

namespace {

// An item button that a click anywhere in its cell chooses, not only on its circle and number.
class RatingButton : public QRadioButton
{
public:
    using QRadioButton::QRadioButton;

protected:
    bool hitButton(const QPoint &point) const override { return rect().contains(point); }
};

} // namespace

RatingGroup::RatingGroup(QWidget *parent) : QGroupBox(parent)
{
    // Whatever checks a button, a click, a key or an assistive tool's toggle, toggles it.
    connect(&m_buttons, &QButtonGroup::idToggled, this, [this](int, bool checked) {
        if (checked && !m_settingIndex)
            userChose();
    });
}

void RatingGroup::setItems(const QStringList &items)
{
    qDeleteAll(m_buttons.buttons());
    m_items = items;
    for (int i = 0; i < items.size(); ++i) {
        auto *button = new RatingButton(items[i], this);
        button->installEventFilter(this);
        m_buttons.addButton(button, i);
    }
    describeEnds();
    updateTabStop();
    arrangeButtons();
}

void RatingGroup::setColumns(int columns)
{
    m_columns = std::max(columns, 1);
    arrangeButtons();
}

void RatingGroup::setItemIndex(int index)
{
    const QScopedValueRollback settingIndex(m_settingIndex, true);
    if (index < 0 || index >= m_items.size()) {
        // An exclusive group never lets its last checked button go.
        m_buttons.setExclusive(false);
        if (QAbstractButton *checked = m_buttons.checkedButton())
            checked->setChecked(false);
        m_buttons.setExclusive(true);
    } else {
        m_buttons.button(index)->setChecked(true);
    }
    updateTabStop();
}

void RatingGroup::setFirstItemDescription(const QString &description)
{
    m_firstItemDescription = description;
    describeEnds();
}

void RatingGroup::setLastItemDescription(const QString &description)
{
    m_lastItemDescription = description;
    describeEnds();
}

QRadioButton *RatingGroup::button(int index) const
{
    return static_cast<QRadioButton *>(m_buttons.button(index));
}

void RatingGroup::resizeEvent(QResizeEvent *event)
{
    QGroupBox::resizeEvent(event);
    arrangeButtons();
}

void RatingGroup::showEvent(QShowEvent *event)
{
    QGroupBox::showEvent(event);
    arrangeButtons();
}

void RatingGroup::changeEvent(QEvent *event)
{
    QGroupBox::changeEvent(event);
    if (event->type() == QEvent::FontChange)
        arrangeButtons();
}

bool RatingGroup::eventFilter(QObject *watched, QEvent *event)
{
    const int index = m_buttons.id(qobject_cast<QAbstractButton *>(watched));
    if (index >= 0 && event->type() == QEvent::KeyPress)
        return handleKey(index, static_cast<QKeyEvent *>(event));
    // Qt makes whichever button takes the focus the group's tab stop; once the focus leaves it,
    // the stop is the chosen one again.
    if (index >= 0 && event->type() == QEvent::FocusOut)
        updateTabStop();
    return QGroupBox::eventFilter(watched, event);
}

bool RatingGroup::handleKey(int index, const QKeyEvent *key)
{
    // A digit is what the key types, whatever it takes to type it: on some layouts (French, for
    // one) the digits of the top row need Shift, and some (Persian, Devanagari) type digits of
    // their own. Shortcuts stay with whoever has them.
    if (key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const int last = int(m_items.size()) - 1;
    const int number = key->text().size() == 1 ? key->text().front().digitValue() - 1 : -1;
    if (number >= 0 && number <= last) {
        button(number)->setFocus(Qt::TabFocusReason);
        button(number)->click();
        return true;
    }
    // Shift with the other keys is someone else's: Shift+Tab goes back along the tab order.
    if (key->modifiers() & ~Qt::KeypadModifier)
        return false;
    switch (key->key()) {
    // Moving is not choosing: a choice can end a whole test.
    case Qt::Key_Left:
    case Qt::Key_Up:
        button(std::max(index - 1, 0))->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Right:
    case Qt::Key_Down:
        button(std::min(index + 1, last))->setFocus(Qt::TabFocusReason);
        return true;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        button(index)->click();
        return true;
    default:
        return false;
    }
}

void RatingGroup::focusTabStop(Qt::FocusReason reason)
{
    if (!m_items.isEmpty())
        button(std::max(itemIndex(), 0))->setFocus(reason);
}

void RatingGroup::userChose()
{
    updateTabStop();
    if (!m_choiceAnnouncement.isEmpty())
        announce(this, m_choiceAnnouncement.arg(m_items.at(itemIndex())));
    Platform::reportChoice(m_buttons.checkedButton());
    emit selectionChanged();
}

void RatingGroup::describeEnds()
{
    if (m_items.isEmpty())
        return;
    button(0)->setAccessibleDescription(m_firstItemDescription);
    button(int(m_items.size()) - 1)->setAccessibleDescription(m_lastItemDescription);
}

void RatingGroup::updateTabStop()
{
    const int stop = std::max(itemIndex(), 0);
    for (int i = 0; i < m_items.size(); ++i)
        button(i)->setFocusPolicy(i == stop ? Qt::StrongFocus : Qt::ClickFocus);
}

void RatingGroup::arrangeButtons()
{
    // A hidden group is arranged when it is shown, once its font is settled: measuring a font
    // loads it, and the form's fonts are set after its components are made.
    if (m_items.isEmpty() || !isVisible())
        return;
    // The cell height as the window system measures it: ascent and descent each rounded up.
    const QFontMetricsF metrics(font());
    const int lineHeight = int(std::ceil(metrics.ascent()) + std::ceil(metrics.descent()));
    const int rows = (int(m_items.size()) + m_columns - 1) / m_columns;
    const int columnWidth = (width() - 10) / m_columns;
    const int room = height() - lineHeight - 5;
    const int rowHeight = room / rows;
    const int top = lineHeight + 1 + (room % rows) / 2;
    for (int i = 0; i < m_items.size(); ++i) {
        m_buttons.button(i)->setGeometry(8 + (i / rows) * columnWidth, top + (i % rows) * rowHeight,
                                         columnWidth, rowHeight);
    }
}
