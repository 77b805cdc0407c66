#pragma once

#include <QLabel>

// A panel showing a caption. A new caption is announced to assistive technology, so that a screen
// reader can tell the user what appeared.
class Panel : public QLabel
{
    Q_OBJECT

public:
    explicit Panel(QWidget *parent = nullptr);

    void setCaption(const QString &caption);
};
