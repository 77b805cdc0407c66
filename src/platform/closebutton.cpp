#include "closebutton.h"

CloseButton::CloseButton(QWidget *parent) : QPushButton(parent)
{
    // A picture of our own: looking the style's one up in the desktop's icon theme costs a sixth
    // of the program's start-up.
    setIcon(QIcon(QStringLiteral(":/close.png")));
    connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}
