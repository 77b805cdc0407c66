#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QKeyEvent;
class QRadioButton;

// A framed box of mutually exclusive option buttons, one per item, laid out in columns.
//
// Its selection is an index: -1 while nothing is chosen, else the chosen item's index. The
// program reads and sets it through itemIndex; the user changes it by mouse, keyboard or an
// assistive tool, and only such a change to a different item raises selectionChanged, after the
// index is updated. (Choosing the item already chosen changes nothing, so it raises nothing.)
// While a modal window covers the group's window, nothing the user does changes it (Qt holds off
// the mouse and the keys, and installModalAwareAccessibility an assistive tool's toggle).
//
// Keyboard: the group is one stop in the tab order, at its chosen item or else its first. The
// arrow keys move the focus among the items without choosing; Space or Enter chooses the focused
// item, and a digit typed, by whatever keys the layout types it with and in whatever script,
// chooses the item of that number.
//
// For assistive technology each item is named by its text, and the first and the last can carry a
// description of what that end of the scale stands for. A choice can be confirmed in words
// (choiceAnnouncement, its %1 the item's text), whatever made it: they are announced where Qt has
// announcements (see announce()). On Windows the item the user chooses is reported selected (UI
// Automation's element-selected event), which Qt 6.4's provider reports for no option button.
//
// Layout: columns of (width - 10) / columns pixels from 8 pixels in; below a strip as high as the
// font's cell height plus one, the rest of the box, less 4 pixels, is shared among the rows. A
// click anywhere in an item's cell chooses it.
class RatingGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)
    Q_PROPERTY(QString firstItemDescription READ firstItemDescription WRITE setFirstItemDescription)
    Q_PROPERTY(QString lastItemDescription READ lastItemDescription WRITE setLastItemDescription)
    Q_PROPERTY(QString choiceAnnouncement READ choiceAnnouncement WRITE setChoiceAnnouncement)

public:
    explicit RatingGroup(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    int itemIndex() const { return m_buttons.checkedId(); }
    void setItemIndex(int index);

    QString firstItemDescription() const { return m_firstItemDescription; }
    void setFirstItemDescription(const QString &description);
    QString lastItemDescription() const { return m_lastItemDescription; }
    void setLastItemDescription(const QString &description);
    QString choiceAnnouncement() const { return m_choiceAnnouncement; }
    void setChoiceAnnouncement(const QString &words) { m_choiceAnnouncement = words; }

    QRadioButton *button(int index) const;
    // Gives the keyboard to the group's tab stop itself rather than to the group, which would pass
    // it on: a screen reader then hears the item, as when Tab reaches it.
    void focusTabStop(Qt::FocusReason reason);

    bool eventFilter(QObject *watched, QEvent *event) override;

signals:
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void userChose();
    void arrangeButtons();
    void describeEnds();
    void updateTabStop();
    bool handleKey(int index, const QKeyEvent *key);

    QStringList m_items;
    int m_columns = 1;
    bool m_settingIndex = false;
    QString m_firstItemDescription;
    QString m_lastItemDescription;
    QString m_choiceAnnouncement;
    QButtonGroup m_buttons;
};
