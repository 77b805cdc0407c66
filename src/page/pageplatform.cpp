#include "platform/platform.h"

#include "browserpage.h"
#include "pagemirror.h"

#include <QString>

// The page's answers (its session's set-up is Unix's: unixsession.cpp).

namespace Platform {

// The page is the program's screen, there as the page is.
QString cannotStartBeforeConnecting(int, char **)
{
    return {};
}

QString displayUnnamedByQt(int, char **)
{
    return {};
}

// The person's zoom sets it, and changes it at will.
bool scaleIsTheUsers()
{
    return true;
}

// The page platform is built without fonts of its own.
bool knowsCarriedFontsOnly()
{
    return true;
}

void adapt(QApplication &application)
{
    BrowserPage::adapt(application);
}

// A browser's key events say no more than Qt gives.
bool keyWasUp(const QKeyEvent &)
{
    return false;
}

void announce(const QWidget *widget, const QString &text)
{
    PageMirror::announce(widget, text);
}

void reportChoice(QAbstractButton *)
{
}

} // namespace Platform
