/*
 * Tracks hovering and paints the shading behind a row, then lets the subclass draw on top.
 * Entering and leaving only set a flag and request a repaint.
 */
#include "Views/MenuBarRow.h"

#include <QPainter>

MenuBarRow::MenuBarRow(QWidget* parent)
    : QAbstractButton(parent) {
    setFocusPolicy(Qt::NoFocus);
    setAttribute(Qt::WA_Hover);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

void MenuBarRow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    if (m_hovered || isDown()) {
        QColor shade = palette().color(QPalette::Highlight);
        shade.setAlphaF(isDown() ? 0.35 : 0.18);
        painter.setPen(Qt::NoPen);
        painter.setBrush(shade);
        painter.drawRoundedRect(QRectF(rect()).adjusted(4, 0, -4, 0), 5, 5);
    }
    // The painter may still have no pen from the shading above, so the subclass has to set its own
    // before drawing text.
    paintContent(painter);
}

void MenuBarRow::enterEvent(QEnterEvent* event) {
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void MenuBarRow::leaveEvent(QEvent* event) {
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}
