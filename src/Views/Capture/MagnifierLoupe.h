#pragma once

#include <QImage>
#include <QPointF>
#include <QRectF>
#include <QString>

class QPainter;

// The round magnifier beside the pointer. It enlarges the screen's frozen image, so it never
// shows the overlay itself and needs no compositing manager.
class MagnifierLoupe {
public:
    MagnifierLoupe(QPointF screenPosition, QPointF cursorPosition, double diameter,
                   double zoomFactor);

    // The square around the point that is enlarged, in the screen's points.
    QRectF sampleRect() const;
    // "(x, y)" with both coordinates truncated.
    QString coordinateLabel() const;
    // The loupe's centre: 20 points right of and below the pointer.
    QPointF origin() const { return m_cursorPosition + QPointF(20, 20); }

    // `frame` is the screen's image, `pixelsPerPoint` its scale. Areas beyond the image stay
    // dark grey, so the sampled point is always at the centre.
    QImage magnified(const QImage& frame, double pixelsPerPoint) const;
    void paint(QPainter& painter, const QImage& frame, double pixelsPerPoint) const;

private:
    QPointF m_screenPosition;
    QPointF m_cursorPosition;
    double m_diameter;
    double m_zoomFactor;
};
