#pragma once

#include <QRectF>
#include <QString>

class QPainter;

// The "W x H" label 20 points below the selection.
namespace SelectionSizeLabel {

QString text(const QRectF& selection);
void paint(QPainter& painter, const QRectF& selection);

} // namespace SelectionSizeLabel
