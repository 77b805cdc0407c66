#include "messages.h"

#include <QCoreApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>

namespace {

// Qt places a parentless box in the middle of the screen before the box has taken its final
// size; this one centres itself again once it has.
class CentredBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        QRect place = frameGeometry();
        place.moveCenter(screen()->availableGeometry().center());
        move(place.topLeft());
    }
};

void showBox(QMessageBox::Icon icon, const QString &text)
{
    CentredBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
    // The button says "OK" and nothing else, whatever the desktop adds to dialog buttons.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
}

} // namespace

void showMessage(const QString &text)
{
    showBox(QMessageBox::NoIcon, text);
}

void showError(const QString &text)
{
    showBox(QMessageBox::Critical, text);
}
