/*
 * Draws one list row from a record without keeping any state. look() settles the texts, symbols
 * and colours, and paint() places them inside the rect it is given. starRect() serves both the
 * drawing and the callers' hit test, so the two agree on where the star is. The right-hand parts
 * are placed first, because the title and size get only the width that remains.
 */
#include "Views/Library/CaptureRow.h"

#include "Services/Storage/CDCapture.h"
#include "Views/Library/CaptureTexts.h"
#include "Views/Library/CaptureThumbnail.h"
#include "Views/Library/LibraryStyle.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>

namespace {

constexpr qreal verticalInset = 4;
constexpr qreal horizontalInset = 8;
constexpr qreal spacing = 12;
constexpr QSizeF thumbnailSize(48, 36);
constexpr qreal symbolSize = 16;

} // namespace

CaptureRow::Look CaptureRow::look(const CDCapture& capture, bool isSelected, const QDateTime& now,
                                  const QPalette& palette) {
    Look look;
    look.title = CaptureTexts::title(capture);
    look.size = CaptureTexts::size(capture);
    look.typeSymbol = CaptureTexts::isRecording(capture) ? "video" : "camera";
    look.date = CaptureTexts::plainDate(CaptureTexts::date(capture, now));
    look.starSymbol = capture.isFavorite() ? "star.fill" : "star";
    look.starColor =
        capture.isFavorite() ? LibraryStyle::favoriteYellow() : LibraryStyle::secondary(palette);
    if (isSelected) {
        // The accent colour at a fifth of full opacity; the text colours are the same whether or
        // not the row is selected.
        look.background = LibraryStyle::accent(palette);
        look.background.setAlphaF(0.2f);
    } else {
        look.background = Qt::transparent;
    }
    return look;
}

qreal CaptureRow::height() {
    // 4 + 36 + 4 = 44: the thumbnail alone sets the height, and the fonts are not measured.
    return verticalInset + thumbnailSize.height() + verticalInset;
}

QRectF CaptureRow::starRect(const QRectF& row) {
    // In a row 400 wide and 44 high at the origin, the star's corner is at x 400 - 8 - 16 = 376
    // and y 22 - 8 = 14.
    return QRectF(row.right() - horizontalInset - symbolSize, row.center().y() - symbolSize / 2,
                  symbolSize, symbolSize);
}

void CaptureRow::paint(QPainter& painter, const QRectF& row, const CDCapture& capture,
                       bool isSelected, const QDateTime& now, const QPalette& palette) {
    const Look shown = look(capture, isSelected, now, palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    shape.addRoundedRect(row, 4, 4);
    painter.fillPath(shape, shown.background);

    const QRectF thumbnail(
        QPointF(row.left() + horizontalInset, row.center().y() - thumbnailSize.height() / 2),
        thumbnailSize);
    QPainterPath thumbnailShape;
    thumbnailShape.addRoundedRect(thumbnail, 4, 4);
    // A save of its own for the clip: it has to be lifted before the symbols and texts are drawn,
    // or they would be cut to the thumbnail's shape.
    painter.save();
    painter.setClipPath(thumbnailShape);
    const QImage image = CaptureThumbnail::read(capture.thumbnailURL());
    // A missing path, a refused file and an image that cannot be decoded all arrive here as a null
    // image and get the placeholder.
    if (image.isNull()) {
        painter.fillRect(thumbnail, LibraryStyle::quaternary(palette));
        // The placeholder symbol is a square as high as one line of caption text.
        const qreal side = QFontMetricsF(LibraryStyle::caption()).height();
        QRectF symbol(0, 0, side, side);
        symbol.moveCenter(thumbnail.center());
        LibraryStyle::drawSymbol(painter, "photo", symbol, LibraryStyle::secondary(palette));
    } else {
        LibraryStyle::drawImageFilling(painter, image, thumbnail);
    }
    painter.restore();

    // From the right: star, date, type symbol; the texts take what is left.
    const QRectF star = starRect(row);
    LibraryStyle::drawSymbol(painter, shown.starSymbol, star, shown.starColor);
    const QFontMetricsF dateMetrics(LibraryStyle::caption());
    const qreal dateWidth = dateMetrics.horizontalAdvance(shown.date);
    // The date is measured, not given a fixed column, so the type symbol and the end of the title
    // shift with its length.
    const QRectF date(star.left() - spacing - dateWidth, row.top(), dateWidth, row.height());
    painter.setFont(LibraryStyle::caption());
    painter.setPen(LibraryStyle::secondary(palette));
    painter.drawText(date, Qt::AlignVCenter | Qt::AlignLeft, shown.date);
    const QRectF type(date.left() - spacing - symbolSize, row.center().y() - symbolSize / 2,
                      symbolSize, symbolSize);
    LibraryStyle::drawSymbol(painter, shown.typeSymbol, type, LibraryStyle::secondary(palette));

    const qreal textLeft = thumbnail.right() + spacing;
    // With a row 400 wide and a date 70 wide, the date starts at 376 - 12 - 70 = 294, the type
    // symbol at 294 - 12 - 16 = 266 and the text at 8 + 48 + 12 = 68, which leaves 266 - 12 - 68 =
    // 186. In a very narrow row the difference turns negative, hence the floor of 0.
    const qreal textWidth = std::max<qreal>(0, type.left() - spacing - textLeft);
    const QFontMetricsF titleMetrics(LibraryStyle::body());
    const QFontMetricsF sizeMetrics(LibraryStyle::caption2());
    // Centres the two lines and the 2 pixel gap as one block: heights of 17 and 13 make 32, so
    // around a centre of 22 the title starts at 6.
    const qreal textTop = row.center().y() - (titleMetrics.height() + 2 + sizeMetrics.height()) / 2;
    painter.setFont(LibraryStyle::body());
    painter.setPen(palette.color(QPalette::WindowText));
    painter.drawText(QRectF(textLeft, textTop, textWidth, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(shown.title, Qt::ElideRight, textWidth));
    painter.setFont(LibraryStyle::caption2());
    painter.setPen(LibraryStyle::secondary(palette));
    painter.drawText(
        QRectF(textLeft, textTop + titleMetrics.height() + 2, textWidth, sizeMetrics.height()),
        Qt::AlignLeft | Qt::AlignVCenter, shown.size);
    painter.restore();
}
