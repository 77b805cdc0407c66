/*
 * Fits the application to a web page: sets its name and font, keeps focus on the modal window and
 * tells the page when the last window closes.
 */
#include "browserpage.h"

#include "apptitle.h"

#include <QApplication>
#include <QFont>
#include <QWidget>
#include <QWindow>

#include <emscripten/val.h>

namespace BrowserPage {

void adapt(QApplication &application)
{
    // Emscripten calls every program "this.program"; ours is the file the page loads.
    QCoreApplication::setApplicationName(applicationTitle(QStringLiteral("bottle.wasm")));
    QApplication::setFont(QFont(QStringLiteral("MS Sans Serif"), 9));
    QObject::connect(&application, &QGuiApplication::focusWindowChanged, [](QWindow *focused) {
        // Focus that lands on another window while a modal one is up goes back to the modal; a
        // null window, with nothing focused, is ignored.
        QWidget *modal = QApplication::activeModalWidget();
        if (focused && modal && modal->windowHandle() != focused)
            modal->activateWindow();
    });
    QObject::connect(&application, &QGuiApplication::lastWindowClosed, [] {
        using emscripten::val;
        val::global("window").call<bool>("dispatchEvent",
                                         val::global("Event").new_(val("bottleclosed")));
    });
}

} // namespace BrowserPage
