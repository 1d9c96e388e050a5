/*
 * Paints a named colour as a filled circle on a button and repaints only when its ring is switched
 * on or off.
 */
#include "Views/Library/ColorSwatch.h"

#include "Views/Library/TagManagementView.h"

#include <QPainter>

ColorSwatch::ColorSwatch(const QString& colorName, QWidget* parent)
    : QAbstractButton(parent)
    , m_colorName(colorName) {
    setFixedSize(sizeHint());
    setAccessibleName(colorName);
    setToolTip(colorName);
    setCursor(Qt::PointingHandCursor);
}

void ColorSwatch::setRinged(bool ringed) {
    if (ringed == m_ringed)
        return;
    m_ringed = ringed;
    update();
}

void ColorSwatch::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The ring's 2 pixel pen straddles the circle's edge, so one pixel is kept free around it: a
    // 24 pixel swatch has a 22 pixel circle.
    const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
    painter.setPen(Qt::NoPen);
    painter.setBrush(TagManagementView::colorForName(m_colorName));
    painter.drawEllipse(circle);
    if (m_ringed) {
        painter.setPen(QPen(palette().color(QPalette::WindowText), 2));
        painter.setBrush(Qt::NoBrush);
        painter.drawEllipse(circle);
    }
}
