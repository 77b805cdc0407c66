#include "application.h"

#include "apptitle.h"
#include "form.h"
#include "messages.h"

#include <QFont>
#include <QIcon>

#include <exception>

Application::Application(int &argc, char **argv) : QApplication(argc, argv)
{
    StartupGuard::release();
    // The title names the message boxes. It is not the display name, which the window system
    // would append to every window's caption.
    setApplicationName(applicationTitle(applicationFilePath()));
    // The icon's pictures as PNG, which Qt reads without loading an image format plugin; the large
    // one for dense screens.
    QIcon icon(QStringLiteral(":/bottle-32.png"));
    icon.addFile(QStringLiteral(":/bottle-64.png"));
    setWindowIcon(icon);
    setDesktopFileName(QStringLiteral("ru.polbutylki.Bottle"));
    // Metric twins of the designs' fonts where there are any, else the nearest in width.
    QFont::insertSubstitution(QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"));
    QFont::insertSubstitution(QStringLiteral("Arial Narrow"),
                              QStringLiteral("Liberation Sans Narrow"));
    QFont::insertSubstitution(QStringLiteral("Garamond"), QStringLiteral("Liberation Serif"));
}

Application::~Application()
{
    // Windows go before the application object they depend on.
    m_forms.clear();
}

int Application::run()
{
    if (!m_forms.empty())
        m_forms.front()->show();
    return exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception &error) {
        showError(QString::fromUtf8(error.what()));
    } catch (...) {
        showError(QStringLiteral("Неизвестная ошибка"));
    }
    return false;
}
