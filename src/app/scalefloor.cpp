#include "scalefloor.h"

#include <QString>

QString whyScaleTooSmall(qreal scale)
{
    constexpr qreal smallestScale = 0.5;
    if (scale >= smallestScale)
        return {};
    QString why = QStringLiteral("the screen's scale, %1, is too small to show the windows (it "
                                 "must be at least %2)")
                      .arg(scale)
                      .arg(smallestScale);
    if (qEnvironmentVariableIsSet("QT_SCALE_FACTOR"))
        why += QStringLiteral(": QT_SCALE_FACTOR=") + qEnvironmentVariable("QT_SCALE_FACTOR");
    return why;
}
