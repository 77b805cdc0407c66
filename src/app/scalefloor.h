#pragma once

#include <QtGlobal>

class QString;

// Why the windows cannot be shown at a screen's scale, or an empty text where they can. Qt takes
// any number for a scale, zero and less included, and shows the windows at it, too small to see or
// to use: below half their size, the windows' smallest texts, 11 pixels high, would take fewer
// than 5.5 of the screen's. Where QT_SCALE_FACTOR is set, the reason names it.
QString whyScaleTooSmall(qreal scale);
