#pragma once

#include <QImage>
#include <QPointF>
#include <QSizeF>
#include <QWidget>

class EditorViewModel;
class CanvasInteractionHandler;

// The background image and the finished annotations, zoomed and panned. The zoom and pan are
// written into the view model's scale and offset, so the input it converts lands on what is
// drawn. Fitting to the widget happens once, when it is first shown with an image.
//
// Zoom: pinch gestures and Ctrl+wheel, each relative to the zoom at its start, about the
// pointer, kept within 0.1 to 10. Pan: the wheel without Ctrl, or a middle- or right-button
// drag once it has gone 10 points. The left button belongs to the input view on top.
class AnnotationCanvas : public QWidget {
    Q_OBJECT

public:
    static constexpr double kMinimumScale = 0.1;
    static constexpr double kMaximumScale = 10;
    static constexpr double kPanThreshold = 10;

    explicit AnnotationCanvas(EditorViewModel* viewModel, QWidget* parent = nullptr);

    double scale() const;
    QSizeF offset() const;
    CanvasInteractionHandler* interactionView() const { return m_interaction; }

    // Scale and centre the image to 90% of the widget's size; nothing without an image.
    void fitToWindow(const QSizeF& containerSize);
    // Sets the zoom, clamped, keeping the canvas point under `anchor` (a view point) still.
    void zoomTo(double scale, const QPointF& anchor);
    void setOffset(const QSizeF& offset);

    // The whole drawing: background colour, image, annotations in paint order.
    void paintCanvas(QPainter& painter) const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void showEvent(QShowEvent* event) override;
    bool event(QEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void fitOnceShown();

    EditorViewModel* const m_viewModel;
    CanvasInteractionHandler* m_interaction = nullptr;
    bool m_fitted = false;
    // A pan drag: where it was pressed, the offset then, and whether it passed the threshold.
    bool m_panPressed = false;
    bool m_panning = false;
    QPointF m_panStart;
    QSizeF m_lastOffset;
    double m_pinchStartScale = 1;
    double m_pinchMagnification = 1;
};
