#include "messages.h"

#include "screenplace.h"

#include <QApplication>
#include <QGridLayout>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QStyle>
#include <QWindow>

namespace {

// A box that sits in the middle of the screen: Qt would centre it on its window, and before it
// has its final size.
class CentredBox : public QMessageBox
{
public:
    using QMessageBox::QMessageBox;

    // Wide enough for the window manager to show the whole caption beside the title bar's icon and
    // buttons, each about as wide as the bar is high. The box sizes itself to its layout.
    void makeRoomForCaption()
    {
        const QFontMetrics title(QApplication::font("QMdiSubWindowTitleBar"));
        const int titleBar = style()->pixelMetric(QStyle::PM_TitleBarHeight, nullptr, this);
        // Qt lays its message box out on a grid; were it ever otherwise, the box keeps Qt's width.
        auto *grid = qobject_cast<QGridLayout *>(layout());
        if (!grid)
            return;
        grid->addItem(new QSpacerItem(title.horizontalAdvance(windowTitle()) + 6 * titleBar, 0),
                      grid->rowCount(), 0, 1, grid->columnCount());
    }

protected:
    void showEvent(QShowEvent *event) override
    {
        QMessageBox::showEvent(event);
        if (!screen())
            return;
        // The frame is centred. Until the window manager has framed the box, it is taken to get
        // a frame like that of the window it covers.
        QMargins frame = windowHandle()->frameMargins();
        if (frame.isNull() && parentWidget())
            frame = parentWidget()->window()->windowHandle()->frameMargins();
        QRect place = geometry().marginsAdded(frame);
        const QRect area = screen()->availableGeometry();
        place.moveCenter(area.center());
        setGeometry(keptInside(place, area).marginsRemoved(frame));
    }
};

void showBox(QMessageBox::Icon icon, const QString &text, QWidget *owner,
             const QString &description = {})
{
    if (owner)
        owner = owner->window();
    auto *box =
        new CentredBox(icon, QCoreApplication::applicationName(), text, QMessageBox::Ok, owner);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setWindowModality(Qt::ApplicationModal);
    // Minimised, it goes by its caption too, in the window list and on the accessibility bus.
    box->setWindowIconText(box->windowTitle());
    box->setAccessibleDescription(description);
    // The button says "OK" and nothing else, whatever the desktop adds to dialog buttons.
    box->button(QMessageBox::Ok)->setIcon(QIcon());
    box->makeRoomForCaption();
    if (owner)
        QObject::connect(box, &QDialog::finished, owner, &QWidget::activateWindow);
    box->show();
}

} // namespace

void showMessage(const QString &text, const QString &description, QWidget *owner)
{
    showBox(QMessageBox::NoIcon, text, owner, description);
}

void showError(const std::exception_ptr &error, QWidget *owner)
{
    QString text = QStringLiteral("Неизвестная ошибка");
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &known) {
        text = QString::fromUtf8(known.what());
    } catch (...) {
    }
    showBox(QMessageBox::Critical, text, owner);
}
