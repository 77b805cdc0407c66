// The least a Qt Widgets program does to put a window on the screen: what start-up is measured
// against. With --label the window also shows one line of text, sized before it is shown, which
// is what it takes any window with text: loading the font database and a font.
#include <QApplication>
#include <QLabel>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QWidget window;
    window.resize(608, 484);
    if (application.arguments().contains(QStringLiteral("--label"))) {
        auto *label = new QLabel(QStringLiteral("Перед вами пол-бутылки"), &window);
        label->adjustSize();
    }
    window.show();
    return application.exec();
}
