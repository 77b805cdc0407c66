#pragma once

#include "ui_Unit3.h"
#include "widgets/form.h"

// The about window: authors, version and the tool the program was built with, beside the emblem.
// Shown modally from the test window's menu.
class TForm3 : public Form, public Ui::TForm3
{
    Q_OBJECT

public:
    explicit TForm3(QWidget *parent = nullptr);
};

extern TForm3 *Form3;
