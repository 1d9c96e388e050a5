/*
 * Shows a known image at a known place on the screen, so that a grab can be compared with it pixel
 * by pixel.
 */
#include "Platform/ScreenCapture/PatternWindow.h"

#include <QGuiApplication>
#include <QPainter>
#include <QTest>

PatternWindow::PatternWindow(const QRect& geometry, const QImage& image)
    : m_image(image) {
    // Bypassing the window manager keeps it from moving or decorating the window, so the geometry
    // holds exactly.
    setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
    setGeometry(geometry);
    setTitle(QStringLiteral("Pattern window"));
}

bool PatternWindow::showAndWaitForPixels() {
    show();
    if (!QTest::qWaitForWindowExposed(this))
        return false;
    requestUpdate();
    // Let Qt paint and flush; the X server then holds the pixels.
    for (int i = 0; i < 20; ++i) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
    return true;
}

// Each channel wraps at 256: (1, 0) is (37, 0, 11) and (0, 1) is (0, 59, 22).
QImage PatternWindow::stripes(const QSize& size) {
    QImage image(size, QImage::Format_RGB32);
    for (int y = 0; y < size.height(); ++y)
        for (int x = 0; x < size.width(); ++x)
            image.setPixel(x, y, qRgb((x * 37) & 0xff, (y * 59) & 0xff, ((x + 2 * y) * 11) & 0xff));
    return image;
}

void PatternWindow::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.drawImage(QPoint(0, 0), m_image);
}
