#include "platform.h"

#include <QtGlobal>

// What every desktop, Unix or Windows, answers alike.

namespace Platform {

bool scaleIsTheUsers()
{
    return false;
}

bool knowsCarriedFontsOnly()
{
    return false;
}

// A desktop's screen reader hears a change from what the accessible objects report.
void announce(const QWidget *, const QString &)
{
}

} // namespace Platform
