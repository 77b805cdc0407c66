#include "scalefloor.h"

#include <QSize>
#include <QString>

#include <algorithm>
#include <cmath>

QString whyScaleUnusable(qreal scale)
{
    constexpr qreal smallestScale = 0.5;
    // The largest window, the test window, with its frame as designed (resources/bottle.ui); and
    // the largest screens made.
    constexpr QSize largestWindow(608, 484);
    constexpr QSize largestScreen(7680, 4320);
    const qreal largestScale = std::min(qreal(largestScreen.width()) / largestWindow.width(),
                                        qreal(largestScreen.height()) / largestWindow.height());
    // Written so that a scale that is not a number fails each comparison, and is refused.
    if (scale >= smallestScale && scale <= largestScale)
        return {};
    QString why = QStringLiteral("the screen's scale, %1, ").arg(scale);
    if (scale > largestScale)
        why += QStringLiteral("is too large to show the windows on any screen (at most %1: the "
                              "test window, %2 x %3, on one of %4 x %5)")
                   .arg(QString::number(std::floor(largestScale * 100) / 100, 'f', 2))
                   .arg(largestWindow.width())
                   .arg(largestWindow.height())
                   .arg(largestScreen.width())
                   .arg(largestScreen.height());
    else if (scale < smallestScale)
        why += QStringLiteral("is too small to show the windows (it must be at least %1)")
                   .arg(smallestScale);
    else
        why += QStringLiteral("is not a number");
    for (const char *setting : {"QT_SCALE_FACTOR", "QT_FONT_DPI"}) {
        if (qEnvironmentVariableIsSet(setting))
            why += QStringLiteral(": %1=%2").arg(QLatin1StringView(setting),
                                                 qEnvironmentVariable(setting));
    }
    return why;
}
