/*
 * Paints one capture as a card, in layers from back to front: shadow, background, thumbnail with
 * badge and star, texts, selection outline. paint first asks look for the symbols, texts and
 * colours that follow from the capture and its state, then draws them. The rectangles are computed
 * from the card and the font metrics on each call, and height adds up the same pieces, so a change
 * to the text layout has to be made in both.
 */
#include "Views/Library/CaptureCard.h"

#include "Services/Storage/CDCapture.h"
#include "Views/Library/CaptureTexts.h"
#include "Views/Library/CaptureThumbnail.h"
#include "Views/Library/LibraryStyle.h"

#include <QFontMetricsF>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPalette>
#include <QRegion>

namespace {

constexpr qreal textInset = 8;
constexpr qreal textSpacing = 2;
constexpr qreal cornerRadius = 8;
constexpr qreal starSize = 16;
constexpr qreal starInset = 6;
constexpr qreal badgeInset = 6;
constexpr qreal badgePadding = 4;

// Measured from the font and not fixed, so the text areas and the card's height grow together with
// the caption size.
qreal titleLineHeight() {
    return QFontMetricsF(LibraryStyle::caption()).height();
}
qreal dateLineHeight() {
    return QFontMetricsF(LibraryStyle::caption2()).height();
}

QRectF thumbnailRect(const QRectF& card) {
    return QRectF(card.left(), card.top(), card.width(), CaptureCard::thumbnailHeight);
}

QRectF titleRect(const QRectF& card) {
    return QRectF(card.left() + textInset, card.top() + CaptureCard::thumbnailHeight + textInset,
                  card.width() - 2 * textInset, titleLineHeight());
}

// The thumbnail area with the card's rounded top corners. Filling this shape is much cheaper
// for the raster engine than clipping to it.
QPainterPath thumbnailShape(const QRectF& area) {
    // The outline runs up the left side, along the top and down the right side. Qt counts angles
    // anticlockwise from three o'clock, so the left arc goes from 180 to 90 and the right one from
    // 90 to 0. Each arc box is 2 * r wide because it holds the full circle.
    const qreal r = cornerRadius;
    QPainterPath path;
    path.moveTo(area.bottomLeft());
    path.lineTo(area.left(), area.top() + r);
    path.arcTo(QRectF(area.left(), area.top(), 2 * r, 2 * r), 180, -90);
    path.lineTo(area.right() - r, area.top());
    path.arcTo(QRectF(area.right() - 2 * r, area.top(), 2 * r, 2 * r), 90, -90);
    path.lineTo(area.bottomRight());
    path.closeSubpath();
    return path;
}

// The image scaled to cover the area, its aspect ratio kept and the overflow cut off.
void paintImage(QPainter& painter, const QImage& image, const QRectF& area) {
    // The larger ratio covers the area both ways: a 400 x 200 image on a 200 x 150 area gives 0.5
    // and 0.75, and 0.75 makes it 300 x 150, with 50 cut off at each side. The image must not be
    // null, as its size is the divisor.
    const qreal scale = std::max(area.width() / image.width(), area.height() / image.height());
    QBrush brush(image);
    // A texture brush starts at the painter's origin, so it has to be moved to the card. Points
    // are scaled first and moved afterwards, which keeps the offset in card units.
    brush.setTransform(QTransform::fromTranslate(area.center().x() - image.width() * scale / 2,
                                                 area.center().y() - image.height() * scale / 2)
                           .scale(scale, scale));
    painter.fillPath(thumbnailShape(area), brush);
}

void paintPlaceholder(QPainter& painter, const QRectF& area, const QPalette& palette) {
    QLinearGradient gradient(area.topLeft(), area.bottomRight());
    // An alpha of 77 out of 255 is about 30 percent, so the card's background shows through the
    // gradient.
    gradient.setColorAt(0, QColor(0, 122, 255, 77));
    gradient.setColorAt(1, QColor(175, 82, 222, 77));
    painter.fillPath(thumbnailShape(area), gradient);
    const qreal side = QFontMetricsF(LibraryStyle::title2()).height();
    QRectF symbol(0, 0, side, side);
    symbol.moveCenter(area.center());
    LibraryStyle::drawSymbol(painter, "photo", symbol, LibraryStyle::secondary(palette));
}

void paintBadge(QPainter& painter, const QRectF& area, const QString& symbol,
                const QPalette& palette) {
    const qreal side = QFontMetricsF(LibraryStyle::caption2()).height();
    // Measured up from the bottom left corner: with a symbol side of 12 the badge is 12 + 2 * 4 =
    // 20 square, and its top lies 26 above the thumbnail's bottom edge.
    const QRectF badge(area.left() + badgeInset,
                       area.bottom() - badgeInset - side - 2 * badgePadding,
                       side + 2 * badgePadding, side + 2 * badgePadding);
    QColor background = palette.color(QPalette::WindowText);
    background.setAlphaF(0.35f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(background);
    painter.drawRoundedRect(badge, 4, 4);
    // The 4 taken off each side equals badgePadding and leaves exactly the symbol's side; the two
    // have to change together.
    LibraryStyle::drawSymbol(painter, symbol, badge.adjusted(4, 4, -4, -4), Qt::white);
}

void paintStar(QPainter& painter, const QRectF& card, const CaptureCard::Look& look) {
    const QRectF star = CaptureCard::starRect(card);
    // A dark copy half a point lower goes first, so that a white star still stands out on a bright
    // picture.
    LibraryStyle::drawSymbol(painter, look.starSymbol, star.translated(0, 0.5),
                             QColor(0, 0, 0, 84));
    LibraryStyle::drawSymbol(painter, look.starSymbol, star, look.starColor);
}

} // namespace

// Settles what the card shows without painting anything. The star depends on hovering alone; being
// a favourite only changes its symbol and colour.
CaptureCard::Look CaptureCard::look(const CDCapture& capture, bool isSelected, bool isHovering,
                                    const QDateTime& now, const QPalette& palette) {
    Look look;
    look.starShown = isHovering;
    look.starSymbol = capture.isFavorite() ? "star.fill" : "star";
    look.starColor = capture.isFavorite() ? LibraryStyle::favoriteYellow() : QColor(Qt::white);
    look.badgeSymbol = CaptureTexts::isRecording(capture) ? "video.fill" : "camera.fill";
    look.title = CaptureTexts::title(capture);
    look.date = CaptureTexts::relativeDate(CaptureTexts::date(capture, now), now);
    look.outline = isSelected ? LibraryStyle::accent(palette) : QColor(Qt::transparent);
    return look;
}

// Adds up the parts from top to bottom, with the last inset below the date. The result follows the
// fonts, so it has to be asked for again when they change.
qreal CaptureCard::height() {
    return thumbnailHeight + textInset + titleLineHeight() + textSpacing + dateLineHeight() +
           textInset;
}

// The star is painted in this same rectangle. On a card that spans 0 to 200 across, it runs from
// 178 to 194.
QRectF CaptureCard::starRect(const QRectF& card) {
    return QRectF(card.right() - starInset - starSize, card.top() + starInset, starSize, starSize);
}

QRectF CaptureCard::dateRect(const QRectF& card) {
    const QRectF title = titleRect(card);
    return QRectF(title.left(), title.bottom() + textSpacing, title.width(), dateLineHeight());
}

void CaptureCard::paint(QPainter& painter, const QRectF& card, const CDCapture& capture,
                        bool isSelected, bool isHovering, const QDateTime& now,
                        const QPalette& palette, const QRegion& exposed) {
    const Look shown = look(capture, isSelected, isHovering, now, palette);
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);

    QPainterPath shape;
    shape.addRoundedRect(card, cornerRadius, cornerRadius);
    // A soft shadow one point down.
    for (int ring = 1; ring <= 2; ++ring) {
        // The second ring is larger and overlaps the first, so the shadow is darkest next to the
        // card. Ring 2 reaches 1 past the sides, 3 below the card and not above it.
        QPainterPath shadow;
        shadow.addRoundedRect(card.adjusted(-ring / 2.0, 1 - ring / 2.0, ring / 2.0, 1 + ring),
                              cornerRadius, cornerRadius);
        painter.fillPath(shadow, QColor(0, 0, 0, 14));
    }
    painter.fillPath(shape, LibraryStyle::material(palette));

    painter.save();
    const QRectF thumbnail = thumbnailRect(card);
    // A repaint that misses the thumbnail skips reading the image. The region must use the card's
    // coordinates, and the rectangle is rounded outwards so that a partly covered pixel still
    // counts.
    if (exposed.intersects(thumbnail.toAlignedRect())) {
        const QImage image = CaptureThumbnail::read(capture.thumbnailURL());
        if (image.isNull())
            paintPlaceholder(painter, thumbnail, palette);
        else
            paintImage(painter, image, thumbnail);
        paintBadge(painter, thumbnail, shown.badgeSymbol, palette);
        if (shown.starShown)
            paintStar(painter, card, shown);
    }

    painter.setPen(palette.color(QPalette::WindowText));
    painter.setFont(LibraryStyle::caption());
    const QRectF title = titleRect(card);
    // Cutting in the middle keeps the start and the end of a long title readable. The width is
    // measured with the font set just above; with another one the cut text might not fit.
    painter.drawText(title, Qt::AlignLeft | Qt::AlignVCenter,
                     QFontMetricsF(LibraryStyle::caption())
                         .elidedText(shown.title, Qt::ElideMiddle, title.width()));
    painter.setPen(LibraryStyle::secondary(palette));
    painter.setFont(LibraryStyle::caption2());
    painter.drawText(dateRect(card), Qt::AlignLeft | Qt::AlignVCenter, shown.date);
    // Drops the pens, brush and font of the content but keeps the antialiasing set before the
    // inner save, which the outline needs.
    painter.restore();

    if (isSelected) {
        painter.setPen(QPen(shown.outline, 2));
        painter.setBrush(Qt::NoBrush);
        // The pen is 2 wide and centred on the path, so moving the path in by 1 puts the outer
        // edge of the outline on the card's edge. The radius shrinks by 1 as well, to keep the
        // curves parallel.
        painter.drawRoundedRect(card.adjusted(1, 1, -1, -1), cornerRadius - 1, cornerRadius - 1);
    }
    painter.restore();
}
