/*
 * Draws a full-height and a full-width line crossing at the position, each stroked 1.5 wide in
 * dark and then 0.5 wide in light, which leaves a dark rim of 0.5 on either side.
 */
#include "Views/Capture/CrosshairView.h"

#include <QLineF>
#include <QPainter>
#include <QPen>

namespace CrosshairView {

void paint(QPainter& painter, QPointF position, QSizeF size) {
    const QLineF vertical(position.x(), 0, position.x(), size.height());
    const QLineF horizontal(0, position.y(), size.width(), position.y());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    // A dark line under a light one shows on any background.
    painter.setPen(QPen(QColor(0, 0, 0, int(0.5 * 255)), 1.5));
    painter.drawLine(vertical);
    painter.drawLine(horizontal);
    painter.setPen(QPen(QColor(255, 255, 255, int(0.8 * 255)), 0.5));
    painter.drawLine(vertical);
    painter.drawLine(horizontal);
    painter.restore();
}

} // namespace CrosshairView
