#pragma once

#include <QLabel>

// A text label that sizes itself to its text: a one-line label takes the width and height of its
// text; a word-wrapped one keeps its width and takes the height of the wrapped lines.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(QWidget *parent = nullptr);

    void fitToText();
};
