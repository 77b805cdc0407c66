/*
 * Sends a text to assistive tools on a widget's behalf, by the route the Qt version offers.
 */
#include "announcement.h"

#include "platform/platform.h"

#include <QAccessible>
#include <QWidget>

void announce(const QWidget *widget, const QString &text)
{
#if QT_VERSION >= QT_VERSION_CHECK(6, 8, 0)
    // An empty text raises no event.
    if (text.isEmpty())
        return;
    QAccessibleAnnouncementEvent event(widget->window(), text);
    event.setPoliteness(QAccessible::AnnouncementPoliteness::Polite);
    QAccessible::updateAccessibility(&event);
#else
    Platform::announce(widget, text);
#endif
}
