#pragma once

class QSize;
class QWidget;

// On X11 with a scale factor, sizes the shown window in the screen's own pixels so that, with the
// frame the window manager reports, it is exactly the outer size (logical pixels, times the
// scale, rounded once). Qt's sizes are whole logical pixels, and so is the frame it reports, so
// at a fractional scale it lands a pixel or two off. Elsewhere, or with no frame reported, it
// does nothing.
void fitNativeOuterSize(QWidget *window, const QSize &outer);
