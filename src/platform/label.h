#pragma once

#include <QLabel>

// A text label that sizes itself to its text before it is first shown: a one-line label takes
// the width and height of its text; a word-wrapped one keeps its width and takes the height of the
// wrapped lines. Labels of a window that is never shown are never measured.
class Label : public QLabel
{
    Q_OBJECT

public:
    explicit Label(QWidget *parent = nullptr);

protected:
    bool event(QEvent *event) override;

private:
    void fitToText();
};
