#include "platform.h"

#include <QAbstractButton>
#include <QAccessible>
#include <QString>

namespace Platform {

QString cannotStartBeforeConnecting(int, char **)
{
    return {};
}

QString displayUnnamedByQt(int, char **)
{
    return {};
}

void prepareSession()
{
}

void endStartup()
{
}

// Qt's UI Automation provider reports a change of state for check boxes alone: the chosen item is
// reported as selected, for a screen reader to say so.
void reportChoice(QAbstractButton *chosen)
{
    QAccessibleEvent selected(chosen, QAccessible::SelectionAdd);
    QAccessible::updateAccessibility(&selected);
}

} // namespace Platform
