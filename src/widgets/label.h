#pragma once

#include <QLabel>

// A text label that sizes itself to its text each time it is shown, before it is drawn: a one-line
// label takes the width and height of its text; a word-wrapped one keeps its width and takes the
// height of the wrapped lines. Labels of a window that is never shown are never measured (not on
// Polish, which Qt sends to every widget soon after it is made, shown or not).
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
