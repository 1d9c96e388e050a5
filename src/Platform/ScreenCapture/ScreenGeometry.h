#pragma once

#include <QImage>
#include <QRect>
#include <QRectF>
#include <QSize>

// Conversions between the two global coordinate spaces in use. X11 and Qt measure from the top
// left with y growing downwards; selections are handed on with a bottom-left origin at the
// primary screen's lower-left corner, y growing upwards.
namespace ScreenGeometry {

// `rect` in global top-left coordinates to global bottom-left ones, and back.
QRectF toBottomLeft(const QRectF& rect, const QRectF& primaryFrame);
QRectF toTopLeft(const QRectF& rect, const QRectF& primaryFrame);

// The area of two rectangles' intersection; 0 when they do not meet.
double overlapArea(const QRectF& a, const QRectF& b);

// True when every coordinate is finite.
bool isFinite(const QRectF& rect);

// The part of `image` under `pixelRect` (pixels of that image, may reach outside it: that part
// stays black) at `outputSize`. Whole-number enlargements repeat pixels, so each source pixel
// becomes an exact block; other sizes are filtered smoothly.
QImage cropScaled(const QImage& image, const QRectF& pixelRect, const QSize& outputSize);

} // namespace ScreenGeometry
