#pragma once

#include <QLabel>
#include <QString>

class QPixmap;

// A picture read from a file (a resource, say) when it is first shown, not before: a window
// that is made at start but may never be opened costs no reading or decoding of it. Until then
// pixmap() is empty.
class Picture : public QLabel
{
    Q_OBJECT
    Q_PROPERTY(QString picture READ picture WRITE setPicture)

public:
    explicit Picture(QWidget *parent = nullptr);

    QString picture() const { return m_picture; }
    void setPicture(const QString &fileName);

    // Reads a picture as the format its name ends in. Left to find the format itself, Qt loads
    // every image format plugin there is to ask it whether it can read the file, even a PNG, which
    // Qt reads itself; here only the named format's plugin is loaded, and for PNG none.
    static QPixmap read(const QString &fileName);

protected:
    bool event(QEvent *event) override;

private:
    QString m_picture;
};
