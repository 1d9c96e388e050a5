/*
 * Measures and paints a text badge centred on a point. paint takes its rectangle from size, and
 * both use badgeFont, so measured and drawn text agree; a caller can ask for the size first to
 * place the badge.
 */
#include "Views/Capture/LabelBadge.h"

#include <QFont>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>

namespace {

QFont badgeFont(double pointSize) {
    QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    font.setPointSizeF(pointSize);
    font.setWeight(QFont::Medium);
    return font;
}

} // namespace

namespace LabelBadge {

QSizeF size(const QString& text, double pointSize, const QMarginsF& margins) {
    const QFontMetricsF metrics(badgeFont(pointSize));
    // Margins of 6 at the sides and 2 above and below add 12 to the width and 4 to the height.
    return QSizeF(metrics.horizontalAdvance(text) + margins.left() + margins.right(),
                  metrics.height() + margins.top() + margins.bottom());
}

void paint(QPainter& painter, const QString& text, double pointSize, const QMarginsF& margins,
           double cornerRadius, QPointF centre) {
    const QSizeF badge = size(text, pointSize, margins);
    const QRectF rect(centre.x() - badge.width() / 2, centre.y() - badge.height() / 2,
                      badge.width(), badge.height());
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath path;
    path.addRoundedRect(rect, cornerRadius, cornerRadius);
    painter.fillPath(path, QColor(0, 0, 0, int(0.7 * 255)));
    painter.setFont(badgeFont(pointSize));
    painter.setPen(Qt::white);
    // Without the margins the rectangle is again the measured text box.
    painter.drawText(rect.marginsRemoved(margins), Qt::AlignCenter, text);
    painter.restore();
}

} // namespace LabelBadge
