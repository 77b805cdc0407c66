// One whole test as a person takes it, on the program's windows made and owned as the program
// makes and owns them: four ratings, the end notice, «Снова», the rules window, the about window,
// and «Выход». It is run under memcheck; it exits 0 when everything went as it should.

#include "bottle.h"
#include "support.h"
#include "Unit2.h"
#include "Unit3.h"
#include "widgets/ratinggroup.h"

#include <QMessageBox>
#include <QTimer>

#include <cstdio>

namespace {

// Memcheck runs everything many times slower: the longest any one step may take.
constexpr int patience = 15'000;

int failures = 0;

void expect(bool holds, const char *what)
{
    if (!holds) {
        std::fprintf(stderr, "FAIL: %s\n", what);
        ++failures;
    }
}

bool modalGone()
{
    return QTest::qWaitFor([] { return !QApplication::activeModalWidget(); }, patience);
}

void takeWholeTest()
{
    expect(QTest::qWaitForWindowExposed(Form1, patience), "the test window shows");
    chooseRating(Form1->RadioGroup1, 3);
    chooseRating(Form1->RadioGroup2, 4);
    chooseRating(Form1->RadioGroup3, 2);

    chooseRating(Form1->RadioGroup4, 5);
    auto *notice = qobject_cast<QMessageBox *>(modalShown(patience / 1000));
    expect(notice && notice->text() == u"Конец теста", "the end notice says the test is over");
    if (notice)
        QTest::mouseClick(notice->buttons().constFirst(), Qt::LeftButton);
    expect(modalGone(), "the end notice goes");
    expect(Total == 14 && Form1->Panel1->text() == u"Вы реалист", "3 4 2 5 is a realist's 14");
    expect(!Form1->RadioGroup1->isEnabled() && !Form1->RadioGroup4->isEnabled(),
           "the rows are locked");

    clickCommand(Form1->MainMenu1, Form1->N1);
    expect(Total == 0 && Form1->RadioGroup1->isEnabled() && Form1->RadioGroup1->itemIndex() == -1,
           "«Снова» starts again");

    clickCommand(Form1->MainMenu1, Form1->N3);
    QWidget *rules = modalShown(patience / 1000);
    expect(rules == Form2, "the rules window shows");
    if (rules)
        QTest::keyClick(rules->windowHandle(), Qt::Key_Escape);
    expect(modalGone() && QTest::qWaitForWindowActive(Form1, patience),
           "Escape closes the rules window");
    clickCommand(Form1->MainMenu1, Form1->N4);
    QWidget *about = modalShown(patience / 1000);
    expect(about == Form3, "the about window shows");
    if (about)
        about->windowHandle()->close();
    expect(modalGone() && !Form2->isVisible() && !Form3->isVisible(),
           "the rules and about windows open and close");

    clickCommand(Form1->MainMenu1, Form1->N2);
    QTimer::singleShot(patience, [] {
        expect(false, "«Выход» ends the program");
        QCoreApplication::exit(1);
    });
}

} // namespace

int main(int argc, char *argv[])
{
    Application application(argc, argv);
    application.createForm(Form1);
    application.createForm(Form2);
    application.createForm(Form3);
    QTimer::singleShot(0, &application, takeWholeTest);
    const int code = application.run();
    expect(code == 0, "«Выход» ends the program with code 0");
    return failures == 0 ? 0 : 1;
}
