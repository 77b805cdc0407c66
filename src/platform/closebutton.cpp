#include "closebutton.h"

#include <QStyle>

CloseButton::CloseButton(QWidget *parent) : QPushButton(parent)
{
    setIcon(style()->standardIcon(QStyle::SP_DialogCloseButton));
    connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}
