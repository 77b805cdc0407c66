#pragma once

#include <QPushButton>

// A push button of the close kind: it carries a close glyph beside its text and closes the window
// that holds it.
class CloseButton : public QPushButton
{
    Q_OBJECT

public:
    explicit CloseButton(QWidget *parent = nullptr);
};
