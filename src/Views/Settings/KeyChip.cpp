/*
 * Draws a label over a translucent rounded box tinted with the text colour, so it suits light and
 * dark palettes.
 */
#include "Views/Settings/KeyChip.h"

#include <QFontDatabase>
#include <QPainter>

KeyChip::KeyChip(const QString& text, QWidget* parent)
    : QLabel(text, parent) {
    setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    setContentsMargins(8, 4, 8, 4);
    setAlignment(Qt::AlignCenter);
    setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

void KeyChip::paintEvent(QPaintEvent* event) {
    {
        // This painter must end before the base class paints, as a widget allows one active
        // painter at a time.
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.1);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
    QLabel::paintEvent(event);
}
