#pragma once

#include <QtGlobal>

class QString;

// Why the windows cannot be shown at a screen's scale, or an empty text where they can. Qt takes
// any number for a scale, zero, less, a huge one and one that is not a number included, and shows
// the windows at it: below half their size, the windows' smallest texts, 11 pixels high, would take
// fewer than 5.5 of the screen's; at a scale where the test window would be larger than the largest
// screens made (8K, 7680 x 4320), it fits on none, and Qt still gives it the memory of its pixels
// (1.8 GB at 40). Where QT_SCALE_FACTOR or QT_FONT_DPI is set, the reason names it.
QString whyScaleUnusable(qreal scale);
