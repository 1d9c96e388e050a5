/*
 * Plain geometry without state: flips rectangles between top-left and bottom-left coordinates,
 * measures overlaps, and cuts and scales images. The two flips are exact inverses as long as both
 * are given the same primary frame.
 */
#include "Platform/ScreenCapture/ScreenGeometry.h"

#include <QPainter>

#include <cmath>

namespace ScreenGeometry {

// On a 1080-point-high primary at the origin, a rectangle with y 100 and height 200 ends at 300
// and gets y 780.
QRectF toBottomLeft(const QRectF& rect, const QRectF& primaryFrame) {
    return QRectF(rect.x() - primaryFrame.x(), primaryFrame.bottom() - rect.bottom(), rect.width(),
                  rect.height());
}

// The vertical formula is its own inverse: y 780 with height 200 gives 1080 - 980 = 100 again.
QRectF toTopLeft(const QRectF& rect, const QRectF& primaryFrame) {
    return QRectF(rect.x() + primaryFrame.x(), primaryFrame.bottom() - rect.bottom(), rect.width(),
                  rect.height());
}

double overlapArea(const QRectF& a, const QRectF& b) {
    // Negative when the rectangles lie apart. Both sides are tested below, since two negative
    // lengths would multiply to a positive area.
    const double w = std::min(a.right(), b.right()) - std::max(a.left(), b.left());
    const double h = std::min(a.bottom(), b.bottom()) - std::max(a.top(), b.top());
    return w > 0 && h > 0 ? w * h : 0;
}

bool isFinite(const QRectF& rect) {
    return std::isfinite(rect.x()) && std::isfinite(rect.y()) && std::isfinite(rect.width()) &&
           std::isfinite(rect.height());
}

QImage cropScaled(const QImage& image, const QRectF& pixelRect, const QSize& outputSize) {
    const QRect source = pixelRect.toAlignedRect();
    if (source == image.rect() && outputSize == image.size())
        return image;
    QImage cropped;
    if (QRect(QPoint(0, 0), image.size()).contains(source)) {
        cropped = image.copy(source);
    } else {
        cropped = QImage(source.size(), QImage::Format_RGB32);
        cropped.fill(Qt::black);
        QPainter painter(&cropped);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.drawImage(QPoint(0, 0), image, source);
    }
    if (cropped.size() == outputSize)
        return cropped;
    // The factor must be whole and equal on both axes: 100x50 to 200x100 repeats pixels, 100x50 to
    // 150x75 is smoothed.
    const bool wholeMultiple =
        outputSize.width() % source.width() == 0 && outputSize.height() % source.height() == 0 &&
        outputSize.width() / source.width() == outputSize.height() / source.height();
    return cropped.scaled(outputSize, Qt::IgnoreAspectRatio,
                          wholeMultiple ? Qt::FastTransformation : Qt::SmoothTransformation);
}

} // namespace ScreenGeometry
