// The least a Qt Widgets program in a browser page does with what the test window shows: a line
// of Cyrillic text, five option buttons and a button that opens a message box. The web build's
// first paint and download are measured against it. It carries the one font it draws with: the
// Qt for the browser brings none.
#include <QApplication>
#include <QFont>
#include <QFontDatabase>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QRadioButton>
#include <QWidget>

int main(int argc, char *argv[])
{
    QApplication application(argc, argv);
    QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/LiberationSans-Regular.ttf"));
    QApplication::setFont(QFont(QStringLiteral("Liberation Sans"), 9));
    QWidget window;
    window.resize(608, 484);
    auto *label = new QLabel(QStringLiteral("Перед вами пол-бутылки"), &window);
    label->move(16, 16);
    for (int i = 0; i < 5; ++i)
        (new QRadioButton(QString::number(i + 1), &window))->move(16 + 48 * i, 48);
    auto *button = new QPushButton(QStringLiteral("Возврат"), &window);
    button->move(16, 80);
    QMessageBox box(QMessageBox::NoIcon, QStringLiteral("Пол-бутылки"),
                    QStringLiteral("Конец теста"), QMessageBox::Ok, &window);
    QObject::connect(button, &QPushButton::clicked, &box, [&box] { box.open(); });
    window.showNormal();
    return application.exec();
}
