/*
 * Gives a text to screen readers by Qt's announcement event from 6.8 on, by the page's mirror in
 * older WebAssembly builds, and otherwise drops it.
 */
#include "announcement.h"

#include <QAccessible>
#include <QWidget>

#ifdef Q_OS_WASM
#include "page/pagemirror.h"
#endif

void announce(const QWidget *widget, const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    if (text.isEmpty())
        return;
    // The widget must not be null here: its window carries the event.
    QAccessibleAnnouncementEvent event(widget->window(), text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#elif defined(Q_OS_WASM)
    PageMirror::announce(widget, text);
#else
    Q_UNUSED(widget);
    Q_UNUSED(text);
#endif
}
