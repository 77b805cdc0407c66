/*
 * Fits the label to its text after QLabel has handled each Show event.
 */
#include "label.h"

#include <QEvent>

Label::Label(QWidget *parent) : QLabel(parent)
{
}

bool Label::event(QEvent *event)
{
    const bool handled = QLabel::event(event);
    if (event->type() == QEvent::Show)
        fitToText();
    return handled;
}

void Label::fitToText()
{
    // Wrapped height follows from the width set before showing.
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}
