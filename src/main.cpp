/*
 * Creates the application before the three forms, as Qt widgets need one, then runs it.
 */
#include "app/application.h"
#include "bottle.h"
#include "Unit2.h"
#include "Unit3.h"

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    application.createForm(Form1);
    application.createForm(Form2);
    application.createForm(Form3);
    return application.run();
}
