// An object leaked where the program makes its own: in a handler that Qt calls while it delivers
// a click. Built only with the sanitizers, it passes when LeakSanitizer reports that leak as ours
// at exit, which proves that the rules letting Qt's own leaks pass (leaks.supp) do not hide one
// of the program's.
#include "bottle.h"
#include "support.h"

#include <QObject>

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    makeWindows();
    QObject::connect(Form1->RadioGroup1, &RatingGroup::selectionChanged, [] {
        auto *forgotten = new QObject;
        forgotten->setObjectName(QStringLiteral("forgotten"));
    });
    chooseRating(Form1->RadioGroup1, 3);
    destroyWindows();
    return 0;
}
