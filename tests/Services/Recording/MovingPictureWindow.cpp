/*
 * Repaints a window from a timer and works out each picture from the elapsed time, so a late or
 * dropped frame does not slow the motion.
 */
#include "MovingPictureWindow.h"

#include <QPainter>

MovingPictureWindow::MovingPictureWindow(const QRect& geometry) {
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(geometry);
    setTitle(QStringLiteral("Moving picture"));
    m_timer.setInterval(16);
    m_timer.setTimerType(Qt::PreciseTimer);
    QObject::connect(&m_timer, &QTimer::timeout, this, [this] { update(); });
    m_timer.start();
    m_clock.start();
}

void MovingPictureWindow::paintEvent(QPaintEvent*) {
    const double t = m_clock.elapsed() / 1000.0;
    const int shade = 60 + int(t * 40) % 120;
    QPainter painter(this);
    painter.fillRect(QRect(QPoint(0, 0), size()), QColor(shade, shade / 2, 255 - shade));
    const int barWidth = width() / 10;
    // At a width of 640 the bar is 64 wide, moves 320 pixels a second and wraps at 576.
    const int x = int(t * width() / 2) % std::max(1, width() - barWidth);
    painter.fillRect(QRect(x, 0, barWidth, height()), Qt::white);
    painter.fillRect(QRect(0, height() / 2 + int(t * 200) % (height() / 2), width(), 8), Qt::black);
}
