#pragma once

#include <QButtonGroup>
#include <QGroupBox>
#include <QStringList>

class QRadioButton;

// A framed box of mutually exclusive option buttons, one per item, laid out in columns.
//
// Its selection is an index: -1 while nothing is chosen, else the chosen item's index. The
// program reads and sets it through itemIndex; the user changes it by mouse or keyboard, and only
// such a change to a different item raises selectionChanged, after the index is updated.
//
// Layout: columns of (width - 10) / columns pixels from 8 pixels in; below a strip as high as the
// font's cell height plus one, the rest of the box, less 4 pixels, is shared among the rows.
class RatingGroup : public QGroupBox
{
    Q_OBJECT
    Q_PROPERTY(QStringList items READ items WRITE setItems)
    Q_PROPERTY(int columns READ columns WRITE setColumns)
    Q_PROPERTY(int itemIndex READ itemIndex WRITE setItemIndex)

public:
    explicit RatingGroup(QWidget *parent = nullptr);

    QStringList items() const { return m_items; }
    void setItems(const QStringList &items);
    int columns() const { return m_columns; }
    void setColumns(int columns);
    int itemIndex() const { return m_itemIndex; }
    void setItemIndex(int index);

    QRadioButton *button(int index) const;

signals:
    void selectionChanged();

protected:
    void resizeEvent(QResizeEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void userClicked(int index);
    void arrangeButtons();

    QStringList m_items;
    int m_columns = 1;
    int m_itemIndex = -1;
    QButtonGroup m_buttons;
};
