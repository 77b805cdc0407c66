#include "application.h"

#include "accessibility/modalaccessibility.h"
#include "apptitle.h"
#include "deferrediconstyle.h"
#include "platform/platform.h"
#include "widgets/form.h"
#include "widgets/messages.h"
#include "widgets/picture.h"

#include <QFont>
#include <QFontDatabase>
#include <QIcon>
#include <QKeyEvent>
#include <QPixmap>

#include <algorithm>
#include <exception>

namespace {

// The designs' fonts and their stand-ins: metric twins where there are any, else the nearest in
// width.
struct StandIn
{
    QString designed;
    QString family;
    QString file;
};

const StandIn standIns[] = {
    {QStringLiteral("MS Sans Serif"), QStringLiteral("Liberation Sans"),
     QStringLiteral("LiberationSans-Regular.ttf")},
    {QStringLiteral("Arial Narrow"), QStringLiteral("Liberation Sans Narrow"),
     QStringLiteral("LiberationSansNarrow-Bold.ttf")},
    {QStringLiteral("Garamond"), QStringLiteral("Liberation Serif"),
     QStringLiteral("LiberationSerif-Bold.ttf")},
};

// The program carries the stand-ins itself: where the system has neither a designed family nor
// its stand-in (Windows; Linux with only the second Liberation fonts, which have no narrow one, or
// with none at all), the program's copy is registered.
void registerCarriedFonts()
{
    // A platform that knows no font at all (the minimal one) takes none of ours either, unless
    // ours are all it is to know.
    if (QFontDatabase::families().isEmpty() && !Platform::knowsCarriedFontsOnly())
        return;
    for (const StandIn &standIn : standIns) {
        if (!QFontDatabase::hasFamily(standIn.designed) &&
            !QFontDatabase::hasFamily(standIn.family))
            QFontDatabase::addApplicationFont(QStringLiteral(":/fonts/") + standIn.file);
    }
}

// The offscreen platform, having no window manager, says each time a window's size limits change
// that it cannot pass them on; no news to anyone running the program there.
QtMessageHandler passOn = nullptr;

void dropSizeLimitNotice(QtMsgType type, const QMessageLogContext &context, const QString &message)
{
    if (message != u"This plugin does not support propagateSizeHints()")
        passOn(type, context, message);
}

// The error box belongs to the window whose widget the failed event was for; an event for no
// widget (a timer's, a window system's) failed over whatever window was active. (An assistive
// tool's action comes in an event for no widget: its failures are reported where it is done.)
QWidget *errorOwner(QObject *receiver)
{
    if (receiver->isWidgetType())
        return static_cast<QWidget *>(receiver);
    return QApplication::activeWindow();
}

// A key press that presses a button, gives a command or chooses a rating: Enter, or a key that
// types a character.
bool decides(const QEvent *event)
{
    const auto *key = static_cast<const QKeyEvent *>(event);
    if (key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter)
        return true;
    const QString text = key->text();
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return c.isPrint(); });
}

} // namespace

Application::Application(int &argc, char **argv)
    : StartupGuard(argc, argv), QApplication(argc, argv)
{
    StartupGuard::release();
    passOn = qInstallMessageHandler(&dropSizeLimitNotice);
    // The title names the message boxes. It is not the display name, which the window system
    // would append to every window's caption.
    setApplicationName(applicationTitle(applicationFilePath()));
    // The icon's pictures as PNG, which Qt reads itself; the large one for dense screens.
    QIcon icon(Picture::read(QStringLiteral(":/bottle-32.png")));
    icon.addPixmap(Picture::read(QStringLiteral(":/bottle-64.png")));
    setWindowIcon(icon);
    setDesktopFileName(QStringLiteral("ru.polbutylki.Bottle"));
    setStyle(new DeferredIconStyle);
    installModalAwareAccessibility(&showError);
    registerCarriedFonts();
    for (const StandIn &standIn : standIns)
        QFont::insertSubstitution(standIn.designed, standIn.family);
    Platform::adapt(*this);
}

Application::~Application()
{
    // Windows go before the application object they depend on.
    m_forms.clear();
}

int Application::run()
{
    // At its own size and place, also where the platform would fill the screen with it (a page).
    if (!m_forms.empty())
        m_forms.front()->showNormal();
    return exec();
}

bool Application::notify(QObject *receiver, QEvent *event)
{
    if (m_heldKeys.isRepeat(event) && event->type() == QEvent::KeyPress && decides(event))
        return true;
    try {
        return QApplication::notify(receiver, event);
    } catch (...) {
        showError(std::current_exception(), errorOwner(receiver));
    }
    return false;
}
