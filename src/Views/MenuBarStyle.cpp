/*
 * Derives the panel's fonts from a base font and its shades from the palette's text colour, so
 * both follow what the caller passes in.
 */
#include "Views/MenuBarStyle.h"

namespace {

QFont scaled(const QFont& base, qreal factor) {
    QFont font = base;
    // A font sized in pixels reports a point size of -1, so its pixel size is scaled instead: 13
    // at 0.85 gives 11.
    if (base.pointSizeF() > 0)
        font.setPointSizeF(base.pointSizeF() * factor);
    else
        font.setPixelSize(qMax(1, qRound(base.pixelSize() * factor)));
    return font;
}

QColor shade(const QPalette& palette, qreal alpha) {
    QColor color = palette.color(QPalette::WindowText);
    color.setAlphaF(alpha);
    return color;
}

} // namespace

namespace MenuBarStyle {

QFont headlineFont(const QFont& base) {
    QFont font = base;
    font.setBold(true);
    return font;
}

QFont captionFont(const QFont& base) {
    return scaled(base, 0.85);
}

QFont smallCaptionFont(const QFont& base) {
    return scaled(base, 0.77);
}

QColor secondary(const QPalette& palette) {
    return shade(palette, 0.6);
}

QColor tertiary(const QPalette& palette) {
    return shade(palette, 0.38);
}

QColor quaternary(const QPalette& palette) {
    return shade(palette, 0.12);
}

} // namespace MenuBarStyle
