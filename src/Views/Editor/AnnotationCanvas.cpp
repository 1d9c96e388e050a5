/*
 * Turns wheel, pinch and drag input into a scale and an offset held by the view model, and paints
 * the image and annotations through them. A canvas point p appears at p * scale + offset. Input
 * handlers do not paint: they write to the view model, whose change signals schedule the repaint.
 * Drags and pinches are computed from values saved at their start, not from the previous event.
 */
#include "Views/Editor/AnnotationCanvas.h"

#include "ViewModels/EditorViewModel.h"
#include "Views/Editor/AnnotationRenderer.h"
#include "Views/Editor/CanvasInteractionHandler.h"

#include <QGestureEvent>
#include <QMouseEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPinchGesture>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>

namespace {

constexpr double kFitMargin = 0.9;
// One wheel notch (120 eighths of a degree) zooms by this factor.
constexpr double kWheelZoomPerNotch = 1.1;
constexpr double kWheelPanPerNotch = 40;

// NaN would pass through std::clamp unchanged, so non-finite scales are caught first; infinity too
// gives the minimum, not the maximum.
double clampScale(double scale) {
    if (!std::isfinite(scale))
        return AnnotationCanvas::kMinimumScale;
    return std::clamp(scale, AnnotationCanvas::kMinimumScale, AnnotationCanvas::kMaximumScale);
}

bool isPanButton(Qt::MouseButton button) {
    return button == Qt::MiddleButton || button == Qt::RightButton;
}

} // namespace

AnnotationCanvas::AnnotationCanvas(EditorViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel) {
    setObjectName(QStringLiteral("canvas"));
    setMinimumSize(200, 150);
    // Qt skips erasing the background, which is sound only because paintCanvas fills the whole
    // widget first.
    setAttribute(Qt::WA_OpaquePaintEvent);
    grabGesture(Qt::PinchGesture);
    m_interaction = new CanvasInteractionHandler(viewModel, this);
    m_lastOffset = m_viewModel->offset();

    AnnotationDocument* document = m_viewModel->document();
    // update() only schedules a paint, so a zoom that changes both scale and offset is normally
    // drawn once.
    connect(document, &AnnotationDocument::annotationsChanged, this, qOverload<>(&QWidget::update));
    connect(m_viewModel, &EditorViewModel::scaleChanged, this, qOverload<>(&QWidget::update));
    connect(m_viewModel, &EditorViewModel::offsetChanged, this, qOverload<>(&QWidget::update));
}

double AnnotationCanvas::scale() const {
    return m_viewModel->scale();
}

QSizeF AnnotationCanvas::offset() const {
    return m_viewModel->offset();
}

// A non-finite offset is dropped and the earlier one stays.
void AnnotationCanvas::setOffset(const QSizeF& offset) {
    if (std::isfinite(offset.width()) && std::isfinite(offset.height()))
        m_viewModel->setOffset(offset);
}

void AnnotationCanvas::fitToWindow(const QSizeF& containerSize) {
    const QSizeF image = m_viewModel->backgroundImage().deviceIndependentSize();
    if (image.isEmpty() || containerSize.isEmpty())
        return;
    // The tighter side decides. A 2000 x 1000 image in a 1000 x 800 container gives min(0.5, 0.8)
    // * 0.9 = 0.45, so it is drawn 900 x 450 at offset (50, 175).
    const double scale = clampScale(
        std::min(containerSize.width() / image.width(), containerSize.height() / image.height()) *
        kFitMargin);
    m_viewModel->setScale(scale);
    setOffset(QSizeF((containerSize.width() - image.width() * scale) * 0.5,
                     (containerSize.height() - image.height() * scale) * 0.5));
    m_lastOffset = offset();
}

void AnnotationCanvas::zoomTo(double scale, const QPointF& anchor) {
    const double oldScale = this->scale();
    const double newScale = clampScale(scale);
    // Must be read before setScale, while the conversion still uses the old zoom. The offset is
    // then solved to put this point back under the anchor: from scale 1 and offset 0, zooming to 2
    // about (100, 100) gives offset (-100, -100).
    const QPointF canvasPoint = m_viewModel->viewToCanvas(anchor);
    m_viewModel->setScale(newScale);
    setOffset(
        QSizeF(anchor.x() - canvasPoint.x() * newScale, anchor.y() - canvasPoint.y() * newScale));
    if (newScale != oldScale || !m_panPressed)
        m_lastOffset = offset();
}

void AnnotationCanvas::paintCanvas(QPainter& painter) const {
    // Filled before the transform is set, since rect() is in widget coordinates.
    painter.fillRect(rect(), palette().color(QPalette::Base));
    painter.save();
    // Translate comes before scale so that the offset stays in view points and is not multiplied
    // by the zoom.
    painter.translate(offset().width(), offset().height());
    painter.scale(scale(), scale());
    const QImage& image = m_viewModel->backgroundImage();
    if (!image.isNull()) {
        // Smooths only when shrinking; at scale 1 and above the image's pixels keep hard edges.
        painter.setRenderHint(QPainter::SmoothPixmapTransform, scale() < 1);
        painter.drawImage(QRectF(QPointF(0, 0), image.deviceIndependentSize()), image);
    }
    for (const Annotation& annotation : m_viewModel->document()->sortedAnnotations())
        AnnotationRenderer::render(annotation, painter);
    painter.restore();
}

void AnnotationCanvas::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    paintCanvas(painter);
}

void AnnotationCanvas::resizeEvent(QResizeEvent* event) {
    QWidget::resizeEvent(event);
    // The input view covers the whole canvas, so it has to follow each resize.
    m_interaction->setGeometry(rect());
    fitOnceShown();
}

void AnnotationCanvas::showEvent(QShowEvent* event) {
    QWidget::showEvent(event);
    fitOnceShown();
}

void AnnotationCanvas::fitOnceShown() {
    // The first show may come before the layout has given the widget its size.
    if (m_fitted || !isVisible() || width() <= 0 || height() <= 0)
        return;
    // Set once, so later resizes and shows keep the zoom and pan the user has chosen.
    m_fitted = true;
    fitToWindow(QSizeF(size()));
}

bool AnnotationCanvas::event(QEvent* event) {
    if (event->type() == QEvent::NativeGesture) {
        auto* gesture = static_cast<QNativeGestureEvent*>(event);
        switch (gesture->gestureType()) {
        // Each delta multiplies the running magnification: two deltas of 0.1 give 1.21 times the
        // starting scale. The product itself is not clamped, so a pinch from 8 to a nominal 16
        // shows 10, and zooming out begins only once the product falls below 1.25.
        case Qt::BeginNativeGesture:
            m_pinchStartScale = scale();
            m_pinchMagnification = 1;
            return true;
        case Qt::ZoomNativeGesture:
            // Deltas add up to the magnification since the pinch began.
            m_pinchMagnification *= 1 + gesture->value();
            zoomTo(m_pinchStartScale * m_pinchMagnification, gesture->position());
            return true;
        default:
            break;
        }
    } else if (event->type() == QEvent::Gesture) {
        auto* gestures = static_cast<QGestureEvent*>(event);
        if (auto* pinch = static_cast<QPinchGesture*>(gestures->gesture(Qt::PinchGesture))) {
            if (pinch->state() == Qt::GestureStarted)
                m_pinchStartScale = scale();
            zoomTo(m_pinchStartScale * pinch->totalScaleFactor(),
                   mapFromGlobal(pinch->centerPoint()));
            gestures->accept(pinch);
            return true;
        }
    }
    return QWidget::event(event);
}

void AnnotationCanvas::wheelEvent(QWheelEvent* event) {
    const QPoint notches = event->angleDelta();
    if (event->modifiers() & Qt::ControlModifier) {
        // A step is one notch: an angle of 240 zooms by 1.1 * 1.1 = 1.21, and -120 divides by 1.1.
        const double steps = notches.y() / 120.0;
        zoomTo(scale() * std::pow(kWheelZoomPerNotch, steps), event->position());
    } else {
        // Pixel deltas, as touchpads send them, are used as they are; otherwise one notch of 120
        // moves the canvas 40 points.
        const QPointF delta = !event->pixelDelta().isNull()
                                  ? QPointF(event->pixelDelta())
                                  : QPointF(notches) / 120.0 * kWheelPanPerNotch;
        setOffset(offset() + QSizeF(delta.x(), delta.y()));
        if (!m_panPressed)
            m_lastOffset = offset();
    }
    event->accept();
}

void AnnotationCanvas::mousePressEvent(QMouseEvent* event) {
    if (!isPanButton(event->button())) {
        // Ignored events pass on to the parent widget.
        event->ignore();
        return;
    }
    m_panPressed = true;
    m_panning = false;
    m_panStart = event->position();
    m_lastOffset = offset();
}

void AnnotationCanvas::mouseMoveEvent(QMouseEvent* event) {
    if (!m_panPressed) {
        event->ignore();
        return;
    }
    const QPointF translation = event->position() - m_panStart;
    // Small movements of a click do not pan. Once the threshold is passed the drag stays a pan,
    // even if the pointer returns close to its start.
    if (!m_panning && std::hypot(translation.x(), translation.y()) < kPanThreshold)
        return;
    m_panning = true;
    // The full distance since the press is added to the saved offset, so the first pan step
    // includes the threshold distance and no error builds up.
    setOffset(m_lastOffset + QSizeF(translation.x(), translation.y()));
}

void AnnotationCanvas::mouseReleaseEvent(QMouseEvent* event) {
    if (!m_panPressed || !isPanButton(event->button())) {
        event->ignore();
        return;
    }
    m_panPressed = false;
    m_panning = false;
    m_lastOffset = offset();
}
