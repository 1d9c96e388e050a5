#pragma once

#include <QMarginsF>
#include <QPointF>
#include <QSizeF>
#include <QString>

class QPainter;

// White monospaced text on a rounded, translucent black badge.
namespace LabelBadge {

QSizeF size(const QString& text, double pointSize, const QMarginsF& margins);
void paint(QPainter& painter, const QString& text, double pointSize, const QMarginsF& margins,
           double cornerRadius, QPointF centre);

} // namespace LabelBadge
