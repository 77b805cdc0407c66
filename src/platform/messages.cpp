#include "messages.h"

#include <QApplication>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QScreen>

namespace {

// A box that sits in the middle of the screen: Qt would centre it on its window, and before it
// has its final size.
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
    // Over the active window, which gets the focus back when the box closes.
    const QPointer<QWidget> active = QApplication::activeWindow();
    CentredBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, active);
    box.setWindowModality(Qt::ApplicationModal);
    // The button says "OK" and nothing else, whatever the desktop adds to dialog buttons.
    box.button(QMessageBox::Ok)->setIcon(QIcon());
    box.exec();
    if (active)
        active->activateWindow();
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
