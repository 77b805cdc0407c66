#include "closebutton.h"

#include "picture.h"

#include <QIcon>
#include <QPixmap>

CloseButton::CloseButton(QWidget *parent) : QPushButton(parent)
{
    // A picture of our own: looking the style's one up in the desktop's icon theme costs a sixth
    // of the program's start-up.
    QIcon glyph(Picture::read(QStringLiteral(":/close-16.png")));
    glyph.addPixmap(Picture::read(QStringLiteral(":/close-32.png")));
    setIcon(glyph);
    connect(this, &QPushButton::clicked, this, [this] { window()->close(); });
}
