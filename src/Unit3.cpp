/*
 * Calls setupUi() before formLoaded(), which reads the finished widgets' properties.
 */
#include "Unit3.h"

TForm3 *Form3 = nullptr;

TForm3::TForm3(QWidget *parent) : Form(parent)
{
    setupUi(this);
    formLoaded();
}
