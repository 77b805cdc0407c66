#include "closebutton.h"

CloseButton::CloseButton(QWidget *parent) : QPushButton(parent)
{
    // A picture of our own: looking the style's one up in the desktop's icon theme costs a sixth
    // of the program's start-up.
    QIcon glyph(QStringLiteral(":/close-16.png"));
    glyph.addFile(QStringLiteral(":/close-32.png"));
    setIcon(glyph);
    connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}
