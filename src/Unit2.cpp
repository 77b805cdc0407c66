/*
 * Builds the widgets first, since formLoaded() then works on them.
 */
#include "Unit2.h"

TForm2 *Form2 = nullptr;

TForm2::TForm2(QWidget *parent) : Form(parent)
{
    setupUi(this);
    formLoaded();
}
