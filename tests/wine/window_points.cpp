// Prints where a person clicks in the test window, as the program lays it out with the fonts of
// this system, in the coordinates of the window's client area: one line each, "what x y". A rating
// is "rating ROW N"; a menu command or a button goes by its name in the form. The Windows check
// clicks there under Wine, run beside the installed program so that it finds the same fonts.

#include "app/application.h"
#include "bottle.h"
#include "widgets/ratinggroup.h"

#include <QMenuBar>
#include <QRadioButton>

#include <cstdio>

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    TForm1 form;
    // Laid out as when shown, without a window on the screen.
    form.setAttribute(Qt::WA_DontShowOnScreen);
    form.show();
    QCoreApplication::processEvents();

    const auto print = [&form](const QString &what, const QWidget *widget, QPoint at) {
        const QPoint point = widget->mapTo(&form, at);
        std::printf("%s %d %d\n", qPrintable(what), point.x(), point.y());
    };
    const auto rows = form.ratingRows();
    for (int row = 0; row < int(rows.size()); ++row) {
        for (int i = 0; i < 5; ++i) {
            const QRadioButton *button = rows[row]->button(i);
            print(QStringLiteral("rating %1 %2").arg(row + 1).arg(i + 1), button,
                  button->rect().center());
        }
    }
    for (QAction *command : form.MainMenu1->actions())
        print(command->objectName(), form.MainMenu1,
              form.MainMenu1->actionGeometry(command).center());
    for (const QWidget *button : std::initializer_list<const QWidget *>{form.BitBtn1, form.Button1})
        print(button->objectName(), button, button->rect().center());
    return 0;
}
