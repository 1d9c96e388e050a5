/*
 * Cuts a square around a point out of a screen image, enlarges it and paints it as a disc with a
 * cross, a ring and a coordinate label. paint gets the picture from magnified, which takes its
 * source area from sampleRect. Points become image pixels only in magnified, through
 * pixelsPerPoint.
 */
#include "Views/Capture/MagnifierLoupe.h"

#include "Views/Capture/LabelBadge.h"

#include <QPainter>
#include <QPainterPath>

namespace {

const QMarginsF labelMargins(6, 2, 6, 2);
constexpr double labelPointSize = 10;

} // namespace

MagnifierLoupe::MagnifierLoupe(QPointF screenPosition, QPointF cursorPosition, double diameter,
                               double zoomFactor)
    : m_screenPosition(screenPosition)
    , m_cursorPosition(cursorPosition)
    , m_diameter(diameter)
    , m_zoomFactor(zoomFactor) {}

QRectF MagnifierLoupe::sampleRect() const {
    // A diameter of 100 at zoom 3 gives a half side of 16.7, so 33.3 points are spread over 100.
    const double half = m_diameter / (2 * m_zoomFactor);
    return QRectF(m_screenPosition.x() - half, m_screenPosition.y() - half, 2 * half, 2 * half);
}

QString MagnifierLoupe::coordinateLabel() const {
    return QString::asprintf("(%lld, %lld)", static_cast<long long>(m_screenPosition.x()),
                             static_cast<long long>(m_screenPosition.y()));
}

QImage MagnifierLoupe::magnified(const QImage& frame, double pixelsPerPoint) const {
    const int side = int(m_diameter);
    QImage out(side, side, QImage::Format_RGB32);
    out.fill(Qt::darkGray);
    if (frame.isNull())
        return out;
    const QRectF sample = sampleRect();
    const QRectF source(sample.x() * pixelsPerPoint, sample.y() * pixelsPerPoint,
                        sample.width() * pixelsPerPoint, sample.height() * pixelsPerPoint);
    // Only the part inside the frame is drawn, at its place in the square.
    const QRectF inside = source & QRectF(QPointF(0, 0), frame.size());
    if (inside.isEmpty())
        return out;
    // At 2 pixels per point those 33.3 points are 66.7 pixels, and the scale is 1.5. With the
    // point on the left screen edge the source starts at -33.3, so the target starts at 50 and the
    // left half stays grey.
    const double scale = side / source.width();
    const QRectF target((inside.x() - source.x()) * scale, (inside.y() - source.y()) * scale,
                        inside.width() * scale, inside.height() * scale);
    QPainter painter(&out);
    painter.drawImage(target, frame, inside);
    return out;
}

void MagnifierLoupe::paint(QPainter& painter, const QImage& frame, double pixelsPerPoint) const {
    const QPointF centre = origin();
    const QRectF circle(centre.x() - m_diameter / 2, centre.y() - m_diameter / 2, m_diameter,
                        m_diameter);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath clip;
    clip.addEllipse(circle);
    painter.setClipPath(clip);
    painter.drawImage(circle, magnified(frame, pixelsPerPoint));
    // Clipping ends before the ring is drawn, as it would cut off the outer half of the 2 wide
    // pen.
    painter.setClipping(false);

    painter.setPen(QPen(Qt::red, 1));
    painter.drawLine(QLineF(centre.x(), centre.y() - 10, centre.x(), centre.y() + 10));
    painter.drawLine(QLineF(centre.x() - 10, centre.y(), centre.x() + 10, centre.y()));
    painter.setPen(QPen(QColor(255, 255, 255, int(0.8 * 255)), 2));
    painter.setBrush(Qt::NoBrush);
    painter.drawEllipse(circle);
    painter.restore();

    // The label sits under a spacer of the loupe's height plus 4, the pair centred on the loupe.
    const QString label = coordinateLabel();
    const QSizeF badge = LabelBadge::size(label, labelPointSize, labelMargins);
    const double stackHeight = m_diameter + 4 + badge.height();
    // The badge height cancels out: for a diameter of 100 the label's centre is 52 below the
    // loupe's centre, so a badge taller than 4 overlaps the rim.
    const double labelCentreY = centre.y() - stackHeight / 2 + m_diameter + 4 + badge.height() / 2;
    LabelBadge::paint(painter, label, labelPointSize, labelMargins, 3,
                      QPointF(centre.x(), labelCentreY));
}
