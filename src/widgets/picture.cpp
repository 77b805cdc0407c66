#include "picture.h"

#include <QEvent>
#include <QFileInfo>
#include <QImageReader>
#include <QPixmap>

Picture::Picture(QWidget *parent) : QLabel(parent)
{
}

void Picture::setPicture(const QString &fileName)
{
    m_picture = fileName;
    setPixmap(isVisible() ? read(m_picture) : QPixmap());
}

// Not on Polish: Qt polishes every widget soon after it is made, shown or not.
bool Picture::event(QEvent *event)
{
    if (event->type() == QEvent::Show && pixmap().isNull() && !m_picture.isEmpty())
        setPixmap(read(m_picture));
    return QLabel::event(event);
}

QPixmap Picture::read(const QString &fileName)
{
    QImageReader reader(fileName, QFileInfo(fileName).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return QPixmap::fromImage(reader.read());
}
