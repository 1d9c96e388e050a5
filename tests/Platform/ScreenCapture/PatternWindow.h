#pragma once

#include <QImage>
#include <QRasterWindow>

// A frameless window at a fixed place that paints a known image, for real grabs under Xvfb.
class PatternWindow : public QRasterWindow {
public:
    PatternWindow(const QRect& geometry, const QImage& image);

    // Shows the window and waits until the X server holds its pixels.
    bool showAndWaitForPixels();

    // Pixels that differ in neighbours and rows, so a shifted or mirrored grab is caught.
    static QImage stripes(const QSize& size);

protected:
    void paintEvent(QPaintEvent*) override;

private:
    QImage m_image;
};
