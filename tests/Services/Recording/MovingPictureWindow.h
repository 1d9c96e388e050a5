#pragma once

#include <QElapsedTimer>
#include <QRasterWindow>
#include <QTimer>

// A frameless window that repaints itself 60 times a second with a picture that moves: a
// bright bar sweeping across a background whose shade changes, so every frame differs.
class MovingPictureWindow : public QRasterWindow {
public:
    explicit MovingPictureWindow(const QRect& geometry);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QTimer m_timer;
    QElapsedTimer m_clock;
};
