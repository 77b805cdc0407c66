#pragma once

#include "ui_Unit2.h"
#include "widgets/form.h"

// The rules window: how the test works. Shown modally from the test window's menu.
class TForm2 : public Form, public Ui::TForm2
{
    Q_OBJECT

public:
    explicit TForm2(QWidget *parent = nullptr);
};

extern TForm2 *Form2;
