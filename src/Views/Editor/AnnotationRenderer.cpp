/*
 * Draws one annotation at a time in canvas points onto a painter that already carries the zoom and
 * pan. The render function sets quality, rotation and opacity, then picks a drawing function by
 * the kind's payload and restores the painter. The drawing functions build paths from normalized
 * bounds or from the kind's own points and share a few helpers for pens, fills and text, which
 * also keep odd style numbers in range. Fonts and parsed symbols are kept in function statics; the
 * symbol table has no lock, so stamps must be drawn from one thread at a time.
 */
#include "Views/Editor/AnnotationRenderer.h"

#include "Models/Annotations/StampType.h"

#include <QFontDatabase>
#include <QHash>
#include <QPaintDevice>
#include <QPainter>
#include <QPainterPath>
#include <QSvgRenderer>
#include <QTextLayout>
#include <QTextOption>

#include <climits>
#include <cmath>
#include <limits>
#include <memory>
#include <numbers>

namespace {

// Lengths are in canvas points and grow with the zoom: a 15-point wing covers 30 view points at
// scale 2. The miter limit is a ratio, and the wing's half angle is in radians (30 degrees).
constexpr double kMiterLimit = 10;
constexpr double kDashOn = 8;
constexpr double kDashOff = 4;
constexpr double kCurveControlRise = 50;
constexpr double kWingLength = 15;
constexpr double kWingHalfAngle = std::numbers::pi / 6;
constexpr double kCalloutCornerRadius = 8;
constexpr double kCalloutInset = 8;
constexpr double kBadgeSize = 24;
constexpr double kBadgeFontSize = 12;
constexpr double kMagnifierRingWidth = 3;
constexpr double kCaptionFontSize = 10;
constexpr double kDefaultFontSize = 16;
constexpr double kLargestFontSize = 2000;
// Wider strokes than this are no longer lines; the limit keeps the stroker's work bounded.
constexpr double kWidestStroke = 10000;

const QColor kPaleYellow = QColor::fromRgbF(1, 1, 0.8f, 1);
const QColor kStandardGrey = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 1);
const QColor kStandardGreyHalf = QColor::fromRgbF(0.5f, 0.5f, 0.5f, 0.5f);

double finiteOr(double value, double fallback) {
    return std::isfinite(value) ? value : fallback;
}

// Negative and non-finite widths become 0, which Qt draws as a one-pixel hairline at any zoom, so
// the stroke does not disappear. The finite check comes first because std::clamp would let NaN
// through.
double strokeWidthOf(const AnnotationStyle& style) {
    return std::clamp(finiteOr(style.strokeWidth, 0), 0.0, kWidestStroke);
}

// The one place a stroking pen is made: caps and joins as asked, miter limit 10, and the
// 8-on-4-off dash converted from points into the pen widths Qt counts in.
QPen strokePen(const QColor& color, double width, Qt::PenCapStyle cap = Qt::FlatCap,
               Qt::PenJoinStyle join = Qt::MiterJoin, bool dashed = false) {
    QPen pen(color);
    pen.setWidthF(width);
    pen.setCapStyle(cap);
    pen.setJoinStyle(join);
    pen.setMiterLimit(kMiterLimit);
    if (dashed) {
        // A zero-width pen is a one-pixel hairline; its dashes count as one unit wide.
        const double unit = width > 0 ? width : 1;
        // A 4-point pen gets the pattern {2, 1}, which Qt multiplies by the width back to 8 and 4
        // points. This call also switches the pen to a custom dash style, so setStyle must not
        // follow it.
        pen.setDashPattern({kDashOn / unit, kDashOff / unit});
        pen.setDashOffset(0);
    } else {
        pen.setStyle(Qt::SolidLine);
    }
    return pen;
}

// Drawing goes through the painter's own stroker and fill (drawPath with a pen or a brush),
// which is several times faster than QPainter::strokePath's outline of the stroke. Each call
// is blended on its own, so opacity applies to the fill and to the stroke separately.
void fillPath(QPainter& painter, QPainterPath path, const QColor& color) {
    // The path is taken by value, so the caller's fill rule is untouched. With the winding rule,
    // parts that overlap in the same direction stay filled instead of becoming holes.
    path.setFillRule(Qt::WindingFill);
    // drawPath uses both pen and brush; clearing the one not wanted keeps an earlier call's
    // setting from showing up here.
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    painter.drawPath(path);
}

void strokePath(QPainter& painter, const QPainterPath& path, const QPen& pen) {
    painter.setPen(pen);
    painter.setBrush(Qt::NoBrush);
    painter.drawPath(path);
}

// A rectangle with negative width or height is flipped to the same area with positive sides, which
// the radius, inset and emptiness checks rely on.
QRectF boundsOf(const Annotation& annotation) {
    return annotation.bounds().normalized();
}

QPainterPath roundedRect(const QRectF& rect, double radius) {
    QPainterPath path;
    const double largest = std::min(rect.width(), rect.height()) / 2;
    // The radius stops at half the shorter side: 30 asked on a 100 x 20 rectangle becomes 10. The
    // rectangle must be normalized, or the upper limit could fall below 0, which std::clamp does
    // not allow.
    const double r = std::clamp(finiteOr(radius, 0), 0.0, largest);
    path.addRoundedRect(rect, r, r);
    return path;
}

// A font whose size is in the painter's units (canvas points), whatever the device's DPI.
QFont fontInPoints(QFont font, double size, const QPainter& painter) {
    const QPaintDevice* device = painter.device();
    const double dpi = device != nullptr && device->logicalDpiY() > 0 ? device->logicalDpiY() : 72;
    // Qt turns a point size into device units by dpi / 72, so the inverse is applied beforehand.
    // At 96 dpi, size 16 is set as 12 points and comes out 16 units high. Without a device, or
    // with no usable DPI, 72 leaves the size as it is.
    font.setPointSizeF(size * 72.0 / dpi);
    return font;
}

QFont namedFont(const AnnotationStyle& style, const QPainter& painter) {
    QFont font(style.fontName);
    return fontInPoints(font, AnnotationRenderer::drawableFontSize(style.fontSize), painter);
}

// Wrapped at the rectangle's width from its top-left corner. Only lines that fit whole are
// drawn, so no half line shows at the bottom; a first line taller than the rectangle is cut.
void drawTextIn(QPainter& painter, const QRectF& rect, const QString& text, const QFont& font,
                const QColor& color) {
    if (rect.isEmpty() || text.isEmpty())
        return;
    QTextOption option(Qt::AlignLeft | Qt::AlignTop);
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    // The painter's device is passed so that lines are measured with the same DPI they are drawn
    // with.
    QTextLayout layout(text, font, painter.device());
    layout.setTextOption(option);
    layout.beginLayout();
    int fitting = 0;
    double top = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(rect.width());
        line.setPosition(QPointF(0, top));
        // The height is added before the test, so it is the line's bottom edge that has to fit.
        // With lines of 18 in a height of 40 the bottoms are 18, 36 and 54: two lines are counted
        // and the third ends the loop. The first line is counted whatever its height.
        top += line.height();
        if (fitting > 0 && top > rect.height())
            break;
        ++fitting;
    }
    layout.endLayout();
    painter.save();
    // Intersecting keeps a clip the caller may have set, and the restore below removes this one
    // again.
    painter.setClipRect(rect, Qt::IntersectClip);
    painter.setPen(color);
    // The layout also holds the line that did not fit, so the loop goes by the count and not by
    // the layout's own number of lines.
    for (int i = 0; i < fitting; ++i)
        layout.lineAt(i).draw(&painter, rect.topLeft());
    painter.restore();
}

void drawTextCentred(QPainter& painter, const QPointF& centre, const QString& text,
                     const QFont& font, const QColor& color) {
    // A box far larger than any label, centred on the point: AlignCenter then centres the text
    // on it without measuring.
    constexpr double reach = 10000;
    painter.setFont(font);
    painter.setPen(color);
    painter.drawText(QRectF(centre.x() - reach, centre.y() - reach, 2 * reach, 2 * reach),
                     Qt::AlignCenter | Qt::TextDontClip, text);
}

// The platform's fonts are looked up once: each look-up asks the platform theme.
const QFont& badgeFont() {
    // Callers resize a copy made by fontInPoints, so the shared font keeps its original size.
    static const QFont font = [] {
        QFont bold = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
        bold.setBold(true);
        return bold;
    }();
    return font;
}

const QFont& captionFont() {
    static const QFont font = QFontDatabase::systemFont(QFontDatabase::SmallestReadableFont);
    return font;
}

void renderArrow(const AnnotationKind::Arrow& arrow, const AnnotationStyle& style,
                 QPainter& painter) {
    const QColor color = style.strokeColor.color();
    const double width = strokeWidthOf(style);
    const QPointF& start = arrow.start;
    const QPointF& end = arrow.end;
    QPainterPath shaft(start);
    if (arrow.curved)
        shaft.quadTo(QPointF((start.x() + end.x()) * 0.5, start.y() - kCurveControlRise), end);
    else
        shaft.lineTo(end);
    strokePath(painter, shaft, strokePen(color, width));

    if (arrow.headStyle == ArrowHeadStyle::none)
        return;
    // Along the straight line from start to end, also for a curved shaft; atan2(0, 0) is 0.
    const double angle = std::atan2(end.y() - start.y(), end.x() - start.x());
    // Each wing goes back 15 points from the tip, turned 30 degrees to either side of the shaft
    // line. For an arrow pointing right to (100, 0) the wings end near (87, 7.5) and (87, -7.5).
    const QPointF wing1(end.x() - kWingLength * std::cos(angle - kWingHalfAngle),
                        end.y() - kWingLength * std::sin(angle - kWingHalfAngle));
    const QPointF wing2(end.x() - kWingLength * std::cos(angle + kWingHalfAngle),
                        end.y() - kWingLength * std::sin(angle + kWingHalfAngle));
    // The tip is the middle point, so the open path is a V and closing it gives the triangle for
    // the filled head.
    QPainterPath head(wing1);
    head.lineTo(end);
    head.lineTo(wing2);
    if (arrow.headStyle == ArrowHeadStyle::filled) {
        head.closeSubpath();
        fillPath(painter, head, color);
    } else {
        strokePath(painter, head, strokePen(color, width));
    }
}

void renderShape(const QPainterPath& path, const AnnotationStyle& style, QPainter& painter) {
    // The fill goes first because the stroke is centred on the outline: drawn the other way round,
    // the fill would cover the stroke's inner half. Without a fill colour only the outline is
    // drawn.
    if (style.fillColor)
        fillPath(painter, path, style.fillColor->color());
    strokePath(painter, path,
               strokePen(style.strokeColor.color(), strokeWidthOf(style), Qt::FlatCap,
                         Qt::MiterJoin, style.isDashed));
}

void renderRectangle(const Annotation& annotation, QPainter& painter) {
    const QRectF rect = boundsOf(annotation);
    QPainterPath path;
    // Zero, negative and NaN radii all fail this test and give square corners.
    if (annotation.style.cornerRadius > 0)
        path = roundedRect(rect, annotation.style.cornerRadius);
    else
        path.addRect(rect);
    renderShape(path, annotation.style, painter);
}

void renderEllipse(const Annotation& annotation, QPainter& painter) {
    QPainterPath path;
    path.addEllipse(boundsOf(annotation));
    renderShape(path, annotation.style, painter);
}

void renderLine(const QList<QPointF>& points, const AnnotationStyle& style, QPainter& painter) {
    // One point makes no line, and the check also protects first() from an empty list.
    if (points.size() < 2)
        return;
    QPainterPath path(points.first());
    for (qsizetype i = 1; i < points.size(); ++i)
        path.lineTo(points.at(i));
    // Round caps and joins keep sharp turns between the points free of miter spikes.
    strokePath(painter, path,
               strokePen(style.strokeColor.color(), strokeWidthOf(style), Qt::RoundCap,
                         Qt::RoundJoin, style.isDashed));
}

void renderText(const QString& content, const Annotation& annotation, QPainter& painter) {
    // Text has no colour of its own and takes the stroke colour.
    drawTextIn(painter, boundsOf(annotation), content, namedFont(annotation.style, painter),
               annotation.style.strokeColor.color());
}

void renderCallout(const AnnotationKind::Callout& callout, const Annotation& annotation,
                   QPainter& painter) {
    const AnnotationStyle& style = annotation.style;
    const QRectF rect = boundsOf(annotation);
    const QColor stroke = style.strokeColor.color();
    const QPainterPath background = roundedRect(rect, kCalloutCornerRadius);
    // Unlike a plain shape, a callout is filled even without a fill colour, since its text needs a
    // background.
    fillPath(painter, background, style.fillColor ? style.fillColor->color() : kPaleYellow);
    strokePath(painter, background, strokePen(stroke, strokeWidthOf(style)));

    if (callout.stepNumber) {
        // The badge is centred on the box's top-left corner, so it reaches 12 points outside the
        // annotation's bounds on both sides.
        const QRectF badge(rect.left() - kBadgeSize / 2, rect.top() - kBadgeSize / 2, kBadgeSize,
                           kBadgeSize);
        QPainterPath circle;
        circle.addEllipse(badge);
        fillPath(painter, circle, stroke);
        drawTextCentred(painter, badge.center(), QString::number(*callout.stepNumber),
                        fontInPoints(badgeFont(), kBadgeFontSize, painter), Qt::white);
    }
    // Drawn last, so the text lies over the badge where they meet. The inset leaves 84 x 24 points
    // of a 100 x 40 box; a box 16 points wide or less leaves an empty rectangle, and drawTextIn
    // then draws nothing.
    drawTextIn(painter, rect.adjusted(kCalloutInset, kCalloutInset, -kCalloutInset, -kCalloutInset),
               callout.content, namedFont(style, painter), stroke);
}

void renderHighlight(const Annotation& annotation, QPainter& painter) {
    const CodableColor fill = annotation.style.fillColor.value_or(CodableColor::yellow());
    painter.fillRect(boundsOf(annotation), fill.color());
}

void renderBlurPlaceholder(const Annotation& annotation, QPainter& painter) {
    QPainterPath path;
    path.addRect(boundsOf(annotation));
    // The greys are fixed; of the annotation's style only the opacity, already set on the painter,
    // has an effect.
    fillPath(painter, path, kStandardGreyHalf);
    strokePath(painter, path, strokePen(kStandardGrey, 1));
}

// Parsed symbol artwork, kept for the process: parsing an SVG per stamp per frame would
// dominate the drawing time.
QSvgRenderer* symbolRenderer(const QString& name) {
    static QHash<QString, std::shared_ptr<QSvgRenderer>> cache;
    auto found = cache.find(name);
    if (found == cache.end()) {
        auto renderer =
            std::make_shared<QSvgRenderer>(QStringLiteral(":/symbols/%1.svg").arg(name));
        // A symbol that fails to load is stored as null, so it is not tried again for each frame
        // and callers must check the result. The cache owns the renderers and does not drop them,
        // so the returned pointer stays good across later insertions.
        found = cache.insert(name, renderer->isValid() ? renderer : nullptr);
    }
    return found->get();
}

void renderStamp(StampType stampType, const Annotation& annotation, QPainter& painter) {
    const QRectF rect = boundsOf(annotation);
    QSvgRenderer* renderer = symbolRenderer(StampTypes::systemImage(stampType));
    if (renderer == nullptr || rect.isEmpty())
        return;
    // The artwork is scaled to the bounds, whatever their proportions.
    renderer->render(&painter, rect);
}

void renderMagnifyPlaceholder(double zoomLevel, const Annotation& annotation, QPainter& painter) {
    const QRectF rect = boundsOf(annotation);
    const QColor stroke = annotation.style.strokeColor.color();
    QPainterPath ring;
    ring.addEllipse(rect);
    // The ring has a fixed width; the style's stroke width is not used, only its colour.
    strokePath(painter, ring, strokePen(stroke, kMagnifierRingWidth));
    drawTextCentred(painter, rect.center(), AnnotationRenderer::magnifierLabel(zoomLevel),
                    fontInPoints(captionFont(), kCaptionFontSize, painter), stroke);
}

void renderFillPlaceholder(const CodableColor& color, const Annotation& annotation,
                           QPainter& painter) {
    painter.fillRect(boundsOf(annotation), color.color());
}

} // namespace

namespace AnnotationRenderer {

QString magnifierLabel(double zoomLevel) {
    if (std::isnan(zoomLevel))
        return QStringLiteral("?x");
    // 2^63 is the first double past the largest 64-bit integer.
    constexpr double limit = 9223372036854775808.0;
    // Converting a double outside the 64-bit range is undefined, so such values and the infinities
    // are answered here and below. The lower test is a strict one because -2^63 itself still fits.
    if (zoomLevel >= limit)
        return QStringLiteral("\u221Ex");
    if (zoomLevel < -limit)
        return QStringLiteral("-\u221Ex");
    // The fraction is cut off, not rounded: 2.9 gives "2x" and -0.5 gives "0x".
    return QString::number(static_cast<qint64>(std::trunc(zoomLevel))) + QLatin1Char('x');
}

// Qt rejects point sizes of zero or less, so 0 becomes 1; 5000 becomes 2000, and NaN or infinity
// gives 16.
double drawableFontSize(double fontSize) {
    if (!std::isfinite(fontSize))
        return kDefaultFontSize;
    return std::clamp(fontSize, 1.0, kLargestFontSize);
}

void render(const Annotation& annotation, QPainter& painter) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, true);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setRenderHint(QPainter::SmoothPixmapTransform, true);
    if (annotation.rotation != 0 && std::isfinite(annotation.rotation)) {
        // Half the signed size also finds the middle when a side is negative: x 100 with width -40
        // gives 80, the middle of 60 to 100.
        const QPointF centre(annotation.position.x() + annotation.size.width() * 0.5,
                             annotation.position.y() + annotation.size.height() * 0.5);
        // Moving to the centre, turning by degrees and moving back makes the annotation rotate in
        // place, so the drawing functions can work with unrotated coordinates.
        painter.translate(centre);
        painter.rotate(annotation.rotation);
        painter.translate(-centre);
    }
    // Multiplied with the painter's own opacity, so a caller's fade is kept: 0.5 under 0.5 draws
    // at 0.25. A non-finite value counts as opaque.
    painter.setOpacity(painter.opacity() *
                       std::clamp(finiteOr(annotation.style.opacity, 1), 0.0, 1.0));

    using K = AnnotationKind;
    // The payload holds one alternative at a time, so at most one branch runs. A kind without a
    // branch here would draw nothing and give no error.
    const AnnotationKind::Payload& payload = annotation.kind.payload();
    if (const auto* arrow = std::get_if<K::Arrow>(&payload))
        renderArrow(*arrow, annotation.style, painter);
    else if (std::holds_alternative<K::Rectangle>(payload))
        renderRectangle(annotation, painter);
    else if (std::holds_alternative<K::Ellipse>(payload))
        renderEllipse(annotation, painter);
    else if (const auto* line = std::get_if<K::Line>(&payload))
        renderLine(line->points, annotation.style, painter);
    else if (const auto* text = std::get_if<K::Text>(&payload))
        renderText(text->content, annotation, painter);
    else if (const auto* callout = std::get_if<K::Callout>(&payload))
        renderCallout(*callout, annotation, painter);
    else if (std::holds_alternative<K::Highlight>(payload))
        renderHighlight(annotation, painter);
    else if (std::holds_alternative<K::Blur>(payload))
        renderBlurPlaceholder(annotation, painter);
    else if (const auto* stamp = std::get_if<K::Stamp>(&payload))
        renderStamp(stamp->stampType, annotation, painter);
    else if (const auto* magnify = std::get_if<K::Magnify>(&payload))
        renderMagnifyPlaceholder(magnify->zoomLevel, annotation, painter);
    else if (const auto* fill = std::get_if<K::Fill>(&payload))
        renderFillPlaceholder(fill->targetColor, annotation, painter);
    // Drops the rotation, opacity, pen and brush, so the next annotation starts from the caller's
    // state.
    painter.restore();
}

} // namespace AnnotationRenderer
