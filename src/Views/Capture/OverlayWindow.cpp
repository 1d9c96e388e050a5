/*
 * Paints one screen's selection overlay and turns the mouse into a rectangle held in
 * RegionSelectionState. A press sets both corners, a move drags the end corner, and a release
 * either clears the selection or completes it. The handlers never paint: the state's signals
 * schedule an update, and paintEvent draws from the state. Positions are local with a top-left
 * origin until the release converts the rectangle to global coordinates.
 */
#include "Views/Capture/OverlayWindow.h"

#include "Platform/ScreenCapture/ScreenGeometry.h"
#include "Views/Capture/CrosshairView.h"
#include "Views/Capture/MagnifierLoupe.h"
#include "Views/Capture/RegionSelectionState.h"
#include "Views/Capture/SelectionSizeLabel.h"

#include <QGuiApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QThread>

namespace {

constexpr double loupeDiameter = 100;
constexpr double loupeZoom = 3;

} // namespace

OverlayWindow::OverlayWindow(QScreen* screen, RegionSelectionState* state,
                             const QImage& frozenFrame)
    : QWidget(nullptr, Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint |
                           Qt::X11BypassWindowManagerHint | Qt::Tool)
    , m_state(state)
    , m_frozenFrame(frozenFrame) {
    setAttribute(Qt::WA_DeleteOnClose, false);
    // Qt does not clear the background for such a widget, so paintEvent must cover the whole area
    // itself, which its first drawing step does.
    setAttribute(Qt::WA_OpaquePaintEvent);
    // Without tracking, moves with no button held would not arrive, and the crosshair and loupe
    // would stand still before a drag.
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setCursor(Qt::CrossCursor);
    setWindowTitle(QStringLiteral("Lumeran selection"));
    const QRect geometry = screen->geometry();
    m_screenFrame =
        ScreenGeometry::toBottomLeft(geometry, QGuiApplication::primaryScreen()->geometry());
    // An image 3840 pixels wide on a screen 1920 points wide gives 2. Without an image the default
    // of 1 stays.
    if (!m_frozenFrame.isNull() && geometry.width() > 0)
        m_pixelsPerPoint = double(m_frozenFrame.width()) / geometry.width();
    setScreen(screen);
    setGeometry(geometry);
    // Each overlay listens to the state it was given, so overlays sharing one state all repaint
    // when any of them changes it.
    for (auto signal :
         {&RegionSelectionState::mousePositionChanged, &RegionSelectionState::selectionStartChanged,
          &RegionSelectionState::selectionEndChanged, &RegionSelectionState::isSelectingChanged})
        connect(state, signal, this, qOverload<>(&QWidget::update));
}

// Flips the y axis within the screen's frame: on a 1920 by 1080 screen at (0, 0), a local
// rectangle at (100, 200) sized 300 by 150 gets y = 1080 - 200 - 150 = 730, the height of its
// lower edge.
QRectF OverlayWindow::viewRectToScreen(const QRectF& rect, const QRectF& screenFrame) {
    return QRectF(rect.x() + screenFrame.x(),
                  screenFrame.y() + screenFrame.height() - rect.y() - rect.height(), rect.width(),
                  rect.height());
}

void OverlayWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    const QRectF bounds = rect();
    if (m_frozenFrame.isNull())
        painter.fillRect(bounds, Qt::black);
    else
        painter.drawImage(bounds, m_frozenFrame);
    if (!m_state)
        return;

    const std::optional<QRectF> selection = m_state->selectionRect();
    QPainterPath dimming;
    dimming.addRect(bounds);
    if (selection) {
        dimming.addRect(*selection);
        // Points inside the selection lie within two rectangles, an even number, so the fill
        // leaves them undimmed.
        dimming.setFillRule(Qt::OddEvenFill);
    }
    painter.fillPath(dimming, QColor(0, 0, 0, int(0.3 * 255)));
    if (selection) {
        painter.setPen(QPen(Qt::white, 1));
        painter.drawRect(*selection);
        QPen dashed(QColor(255, 255, 255, int(0.6 * 255)), 1, Qt::CustomDashLine, Qt::FlatCap,
                    Qt::MiterJoin);
        dashed.setDashPattern({4, 4});
        dashed.setMiterLimit(10);
        painter.setPen(dashed);
        painter.drawRect(*selection);
    }

    // The crosshair shows only before a drag; it goes as soon as a start point is set.
    const bool idle = !m_state->isSelecting() && !m_state->selectionStart();
    if (idle)
        CrosshairView::paint(painter, m_state->mousePosition(), bounds.size());
    if (selection)
        SelectionSizeLabel::paint(painter, *selection);
    if (!m_state->isSelecting() || !m_state->selectionStart()) {
        const MagnifierLoupe loupe(m_state->mousePosition(), m_state->mousePosition(),
                                   loupeDiameter, loupeZoom);
        loupe.paint(painter, m_frozenFrame, m_pixelsPerPoint);
    }
}

void OverlayWindow::mouseMoveEvent(QMouseEvent* event) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!m_state)
        return;
    const QPointF local = event->position();
    // A move without the left button held updates only the pointer, even while a selection is in
    // progress.
    if (m_state->isSelecting() && (event->buttons() & Qt::LeftButton)) {
        m_state->setSelectionEnd(local);
        m_state->setMousePosition(local);
    } else {
        m_state->setMousePosition(local);
    }
}

void OverlayWindow::mousePressEvent(QMouseEvent* event) {
    Q_ASSERT(thread() == QThread::currentThread());
    if (!m_state || event->button() != Qt::LeftButton)
        return;
    const QPointF local = event->position();
    m_state->setSelectionStart(local);
    // Both corners start at the same point, so the end of an earlier selection cannot form a
    // rectangle with the new start.
    m_state->setSelectionEnd(local);
    m_state->setSelecting(true);
}

void OverlayWindow::mouseReleaseEvent(QMouseEvent* event) {
    Q_ASSERT(thread() == QThread::currentThread());
    // Ignores a release that does not end a selection in progress.
    if (!m_state || event->button() != Qt::LeftButton || !m_state->isSelecting())
        return;
    // The final corner is stored before selectionRect is read, so the result includes the release
    // position.
    m_state->setSelectionEnd(event->position());
    m_state->setSelecting(false);
    const std::optional<QRectF> selection = m_state->selectionRect();
    if (!selection) {
        // Too small to mean anything: back to the crosshair, the overlay stays.
        m_state->setSelectionStart(std::nullopt);
        m_state->setSelectionEnd(std::nullopt);
        return;
    }
    // The completion may end the overlay and its controller: nothing here is touched after.
    m_state->complete(viewRectToScreen(*selection, m_screenFrame));
}

void OverlayWindow::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape) {
        if (m_escapeHandler) {
            // Runs a copy, so the callable stays alive even if the call replaces the handler or
            // destroys this window.
            const std::function<void()> handler = m_escapeHandler;
            handler();
        }
        // Escape ends here even when no handler is set; other keys go to the base class.
        return;
    }
    QWidget::keyPressEvent(event);
}
