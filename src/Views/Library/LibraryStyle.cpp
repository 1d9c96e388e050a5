/*
 * Derives fonts from the application font and colours from palette roles, the fixed yellow aside.
 * They are computed afresh on each call, so a new theme shows at the next paint. The drawing
 * helpers work on the caller's painter, and drawSymbol() keeps its rendered pixmaps for the life
 * of the process.
 */
#include "Views/Library/LibraryStyle.h"

#include <QApplication>
#include <QPalette>

namespace LibraryStyle {

namespace {

// With an application font of 10 points, caption() gets 9 and title2() 15.5. Bold is set either
// way, so a bold application font turns regular unless asked for.
QFont scaled(qreal factor, bool bold = false) {
    QFont font = QApplication::font();
    font.setPointSizeF(font.pointSizeF() * factor);
    font.setBold(bold);
    return font;
}

// Replaces the alpha the colour had rather than multiplying it. The colour is a copy, so the
// palette is unchanged.
QColor withAlpha(QColor color, qreal alpha) {
    color.setAlphaF(static_cast<float>(alpha));
    return color;
}

} // namespace

QFont body() {
    return QApplication::font();
}
QFont caption() {
    return scaled(0.9);
}
QFont caption2() {
    return scaled(0.82);
}
QFont title2() {
    return scaled(1.55);
}
QFont headline() {
    return scaled(1.0, true);
}

QColor secondary(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::WindowText), 0.55);
}
QColor tertiary(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::WindowText), 0.35);
}
QColor quaternary(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::WindowText), 0.1);
}
QColor accent(const QPalette& palette) {
    return palette.color(QPalette::Highlight);
}
QColor material(const QPalette& palette) {
    return withAlpha(palette.color(QPalette::Base), 0.85);
}
QColor favoriteYellow() {
    return QColor(0xf5, 0xb8, 0x00);
}

} // namespace LibraryStyle

#include "Platform/Symbols.h"

#include <QHash>
#include <QImage>
#include <QPainter>

namespace LibraryStyle {

void drawSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color) {
    const qreal ratio = painter.device() ? painter.device()->devicePixelRatioF() : 1.0;
    const QSize size = rect.size().toSize();
    // A screen of cards draws the same few symbols dozens of times; rendering an SVG each time
    // would cost more than the thumbnails. Main thread only, like all painting.
    static QHash<QString, QPixmap> rendered;
    // The key holds everything that changes the pixels, for example "star|16x16|fff5b800|2". A new
    // colour or screen ratio therefore adds an entry, and entries are not removed.
    const QString key = QString("%1|%2x%3|%4|%5")
                            .arg(name)
                            .arg(size.width())
                            .arg(size.height())
                            .arg(color.rgba(), 8, 16)
                            .arg(ratio);
    auto found = rendered.constFind(key);
    if (found == rendered.constEnd())
        found = rendered.insert(key, Symbols::pixmap(name, size, color, ratio));
    painter.drawPixmap(rect.topLeft(), *found);
}

void drawImageFilling(QPainter& painter, const QImage& image, const QRectF& rect) {
    // The larger ratio makes the image cover both sides. A 400 x 200 image in a 100 x 100 rect
    // gives max(0.25, 0.5) = 0.5, a source of 200 x 200 and an origin of (100, 0), so 100 pixels
    // are cut left and right. The image must not be empty, as its sides are divisors.
    const qreal scale = std::max(rect.width() / image.width(), rect.height() / image.height());
    const QSizeF source(rect.width() / scale, rect.height() / scale);
    const QPointF origin((image.width() - source.width()) / 2,
                         (image.height() - source.height()) / 2);
    painter.drawImage(rect, image, QRectF(origin, source));
}

} // namespace LibraryStyle
