#include "messages.h"

#include <QCoreApplication>
#include <QMessageBox>

namespace {

void showBox(QMessageBox::Icon icon, const QString &text)
{
    // No parent: the box centres itself on the screen rather than on a window.
    QMessageBox box(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok);
    box.setWindowModality(Qt::ApplicationModal);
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
