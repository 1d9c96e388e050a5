#pragma once

#include <QColor>
#include <QFont>

class QPalette;

// The fonts and colours the library views share, derived from the application's font and
// palette so that they follow the desktop's theme.
namespace LibraryStyle {

QFont body();
QFont caption();
QFont caption2();
QFont title2();
QFont headline();

QColor secondary(const QPalette& palette);
QColor tertiary(const QPalette& palette);
QColor quaternary(const QPalette& palette);
QColor accent(const QPalette& palette);
// The translucent card and badge backgrounds.
QColor material(const QPalette& palette);
QColor favoriteYellow();

} // namespace LibraryStyle

class QPainter;
class QRectF;
class QImage;
class QString;

namespace LibraryStyle {

// The symbol fitted into `rect`, in `color`.
void drawSymbol(QPainter& painter, const QString& name, const QRectF& rect, const QColor& color);
// The image scaled to cover `rect` with its aspect ratio kept; what overflows is cropped.
void drawImageFilling(QPainter& painter, const QImage& image, const QRectF& rect);

} // namespace LibraryStyle
