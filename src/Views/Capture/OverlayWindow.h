#pragma once

#include <QImage>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <functional>

class QScreen;
class RegionSelectionState;

// The overlay of one screen: frameless, above everything, covering the screen. It paints the
// screen's frozen image under the dimming and turns mouse and key events into changes of the
// shared selection.
class OverlayWindow : public QWidget {
    Q_OBJECT

public:
    OverlayWindow(QScreen* screen, RegionSelectionState* state, const QImage& frozenFrame);

    // The screen's frame in global points with a bottom-left origin.
    QRectF screenFrame() const { return m_screenFrame; }
    void setEscapeHandler(std::function<void()> handler) { m_escapeHandler = std::move(handler); }

    // A local selection (top-left origin) in global bottom-left coordinates.
    static QRectF viewRectToScreen(const QRectF& rect, const QRectF& screenFrame);

protected:
    void paintEvent(QPaintEvent*) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    QPointer<RegionSelectionState> m_state;
    QRectF m_screenFrame;
    QImage m_frozenFrame;
    double m_pixelsPerPoint = 1;
    std::function<void()> m_escapeHandler;
};
