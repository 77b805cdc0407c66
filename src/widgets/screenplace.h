#pragma once

class QRect;

// Where a window of the given outer geometry goes within the available area of its screen: where
// it is, if it fits there; else moved the least distance that brings it inside; along a side the
// area is too small for, at the area's start, so that its title bar and close box can be reached.
QRect keptInside(const QRect &outer, const QRect &area);
