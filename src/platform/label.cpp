/*
 * Resizes a label from its current text through Qt's size hints.
 */
#include "label.h"

Label::Label(QWidget *parent) : QLabel(parent)
{
}

void Label::fitToText()
{
    if (wordWrap())
        resize(width(), heightForWidth(width()));
    else
        resize(sizeHint());
}
