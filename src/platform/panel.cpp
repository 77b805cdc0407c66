/*
 * Sets the text before raising NameChanged, so a listener that asks back finds the new caption.
 */
#include "panel.h"

#include <QAccessible>

Panel::Panel(QWidget *parent) : QLabel(parent)
{
}

void Panel::setCaption(const QString &caption)
{
    setText(caption);
    QAccessibleEvent changed(this, QAccessible::NameChanged);
    QAccessible::updateAccessibility(&changed);
}
