#pragma once

#include <QPointF>
#include <QSizeF>

class QPainter;

// Two thin lines through the pointer across the whole screen.
namespace CrosshairView {

void paint(QPainter& painter, QPointF position, QSizeF size);

} // namespace CrosshairView
