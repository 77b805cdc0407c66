/*
 * Fits a window into an area by solving each axis alone, leaving its size unchanged.
 */
#include "screenplace.h"

#include <QRect>

#include <algorithm>

namespace {

int keptInside(int start, int length, int areaStart, int areaLength)
{
    if (length > areaLength)
        return areaStart;
    // The check above keeps clamp's bounds in order; 300 with length 608 in 0..800 gives 192.
    return std::clamp(start, areaStart, areaStart + areaLength - length);
}

} // namespace

QRect keptInside(const QRect &outer, const QRect &area)
{
    return QRect(keptInside(outer.x(), outer.width(), area.x(), area.width()),
                 keptInside(outer.y(), outer.height(), area.y(), area.height()), outer.width(),
                 outer.height());
}
