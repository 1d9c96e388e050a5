/*
 * Draws annotations into small in-memory images and checks chosen pixels, so that each drawing
 * rule is pinned by a few probes, not by comparing whole pictures. A test builds its annotations
 * with make, often with a style from stroked, hands them to draw and reads pixels back through at;
 * the colour predicates then judge them with some room for antialiasing. One painter serves the
 * whole list in draw, so state left behind by one annotation would show in the next. Labels and
 * font sizes are compared by value instead.
 */
#include "Views/Editor/AnnotationRenderer.h"

#include <QImage>
#include <QPainter>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

using K = AnnotationKind;

// Splits bounds into position and size and gives every annotation a fresh id. Points inside the
// kind, such as those of a line, are not derived from bounds, so a test has to keep the two in
// agreement.
Annotation make(AnnotationKind kind, QRectF bounds, AnnotationStyle style = {}) {
    return Annotation(QUuid::createUuid(), std::move(kind), bounds.topLeft(), bounds.size(), 0, 0,
                      style);
}

// Fields not set here keep their defaults; the tests for a missing fill rely on that.
AnnotationStyle stroked(CodableColor color, double width, bool dashed = false) {
    AnnotationStyle style;
    style.strokeColor = color;
    style.strokeWidth = width;
    style.isDashed = dashed;
    return style;
}

const CodableColor kRed{1, 0, 0, 1};
const CodableColor kBlue{0, 0, 1, 1};

// Renders onto white; `origin` moves the canvas so shapes near (0, 0) stay in view.
QImage draw(const QList<Annotation>& annotations, QPointF origin = {}) {
    QImage image(200, 200, QImage::Format_ARGB32_Premultiplied);
    // A new QImage holds undefined pixels, so it must be filled before anything is drawn. The
    // opaque white also keeps alpha at 255, so blended colours can be read back directly.
    image.fill(Qt::white);
    QPainter painter(&image);
    // The offset is set before rendering, so the renderer has to combine its own rotation with the
    // painter's transform, not replace it.
    painter.translate(origin);
    for (const Annotation& annotation : annotations)
        AnnotationRenderer::render(annotation, painter);
    return image;
}

QColor at(const QImage& image, int x, int y) {
    return image.pixelColor(x, y);
}

bool isWhite(const QColor& c) {
    return c.red() > 245 && c.green() > 245 && c.blue() > 245;
}

// Not the opposite of isWhite: a half-covered edge pixel, about (255, 128, 128), is neither red
// nor white.
bool isRed(const QColor& c) {
    return c.red() > 200 && c.green() < 60 && c.blue() < 60;
}

// The tolerance applies to each channel separately and absorbs the rounding of 8-bit blending.
bool near(const QColor& c, int r, int g, int b, int tolerance = 3) {
    return std::abs(c.red() - r) <= tolerance && std::abs(c.green() - g) <= tolerance &&
           std::abs(c.blue() - b) <= tolerance;
}

} // namespace

TEST(AnnotationRenderer, DashesAreEightPointsOnFourOffWithButtEnds) {
    // Width 4 on the top edge y = 20: square caps would close the gaps, and dashes counted in
    // pen widths would be 32 on, 16 off.
    const QImage image =
        draw({make(K::Rectangle{}, QRectF(20, 20, 160, 100), stroked(kRed, 4, true))});
    struct Case {
        int x;
        bool drawn;
    };
    // The pattern starts at the corner x = 20 and repeats every 12, so dashes cover [20, 28), [32,
    // 40) and [44, 52). Columns 29, 30 and 42 fall in gaps, and each sampled pixel lies wholly
    // inside a dash or a gap.
    for (const Case& c : {Case{23, true}, Case{27, true}, Case{29, false}, Case{30, false},
                          Case{33, true}, Case{39, true}, Case{42, false}, Case{45, true}}) {
        SCOPED_TRACE(c.x);
        // Both checks are needed: a blurred, half-covered pixel fails one of them whichever result
        // the case expects.
        EXPECT_EQ(isRed(at(image, c.x, 20)), c.drawn);
        EXPECT_EQ(isWhite(at(image, c.x, 20)), !c.drawn);
    }
    // A solid border leaves no gap.
    const QImage solid = draw({make(K::Rectangle{}, QRectF(20, 20, 160, 100), stroked(kRed, 4))});
    // Column 30 is in a gap of the dashed border above.
    EXPECT_TRUE(isRed(at(solid, 30, 20)));
}

TEST(AnnotationRenderer, LinesHaveRoundCapsOnEveryDashAndRectanglesSharpCorners) {
    // Width 2: the dash [20, 28) reaches x = 29 with a round cap; the gap's middle stays white.
    const QImage line = draw({make(K::Line{{QPointF(20, 100), QPointF(180, 100)}},
                                   QRectF(20, 99, 160, 2), stroked(kRed, 2, true))});
    // Pixel 28 is the first of the nominal gap [28, 32), so only the cap of radius 1 can colour
    // it.
    EXPECT_FALSE(isWhite(at(line, 28, 100)));
    EXPECT_TRUE(isWhite(at(line, 30, 96)));
    // Caps from both sides leave [29, 31) clear. A faint antialiased tint is accepted too: green
    // above 150 means the red covers less than half of the pixel.
    EXPECT_TRUE(isWhite(at(line, 30, 100)) || at(line, 30, 100).green() > 150);
    EXPECT_FALSE(isWhite(at(line, 19, 100))) << "round cap before the first dash";

    // Miter joins: the outer corner of a thick border is filled square.
    const QImage box = draw({make(K::Rectangle{}, QRectF(40, 40, 100, 100), stroked(kRed, 10))});
    // The border reaches 5 outwards, to (35, 35). A bevel would cut this pixel off and a round
    // join of radius 5 would cover it only in part.
    EXPECT_TRUE(isRed(at(box, 36, 36)));
}

TEST(AnnotationRenderer, RotationTurnsClockwiseAboutTheBoundsCentreAndDoesNotLeak) {
    // The line along the top of bounds (0, 0)-(100, 50), turned 90 degrees about (50, 25),
    // becomes the vertical x = 75 from y = -25 to 75; counter-clockwise it would be x = 25.
    Annotation line =
        make(K::Line{{QPointF(0, 0), QPointF(100, 0)}}, QRectF(0, 0, 100, 50), stroked(kRed, 4));
    line.rotation = 90;
    const Annotation upright = make(K::Rectangle{}, QRectF(120, 0, 20, 10), stroked(kBlue, 2));
    const QImage image = draw({line, upright}, QPointF(50, 50));
    EXPECT_TRUE(isRed(at(image, 50 + 75, 50 + 40)));
    EXPECT_TRUE(isWhite(at(image, 50 + 25, 50 + 40)));
    // (50, 0) lies on the line as it was before the turn, so red here would mean that the rotation
    // was skipped.
    EXPECT_TRUE(isWhite(at(image, 50 + 50, 50 + 0)));
    // The next annotation is drawn upright: its top edge at y = 0, from x = 120 to 140.
    EXPECT_FALSE(isWhite(at(image, 50 + 130, 50 + 0)));
    // Given a quarter turn about its own centre (130, 5), the rectangle would reach down to y = 15
    // and paint this pixel.
    EXPECT_TRUE(isWhite(at(image, 50 + 130, 50 + 15)));

    QImage probe(10, 10, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&probe);
    // A value other than the default 1 shows whether the renderer restores the caller's opacity or
    // merely resets it.
    painter.setOpacity(0.75);
    AnnotationRenderer::render(line, painter);
    EXPECT_TRUE(painter.transform().isIdentity());
    EXPECT_DOUBLE_EQ(painter.opacity(), 0.75);
}

TEST(AnnotationRenderer, OpacityAppliesToEachFillAndStrokeOnItsOwn) {
    AnnotationStyle style = stroked(kRed, 10);
    style.fillColor = kBlue;
    style.opacity = 0.5;
    const QImage image = draw({make(K::Rectangle{}, QRectF(40, 40, 100, 100), style)});
    EXPECT_TRUE(near(at(image, 90, 90), 128, 128, 255)) << "fill at half over white";
    // The stroke of width 10 is centred on the edge y = 40 and covers 35 to 45, so y = 37 has only
    // white beneath it and y = 43 has the fill.
    EXPECT_TRUE(near(at(image, 90, 37), 255, 128, 128)) << "stroke outside the fill";
    // Where the stroke lies over the fill, each was blended on its own: red at half over the
    // half-blue, not the two composited first and then halved.
    EXPECT_TRUE(near(at(image, 90, 43), 191, 64, 128));
}

TEST(AnnotationRenderer, ArrowHeadsAreFilledStrokedOrAbsent) {
    // Shaft (20, 100) to (150, 100), width 2; head corners (150, 100), (137, 107.5), (137, 92.5).
    struct Case {
        ArrowHeadStyle head;
        bool insideFilled; // (140.5, 102.5): inside the triangle, away from every stroke
        bool onWing;       // (143.5, 103.75): the middle of the lower wing
    };
    // The wings are 15 long at 30 degrees to the shaft: 15 cos 30 is about 13 back from the tip
    // and 15 sin 30 is 7.5 to the side. Of the five styles only filled colours the inside; none
    // leaves the bare shaft.
    for (const Case& c :
         {Case{ArrowHeadStyle::filled, true, true}, Case{ArrowHeadStyle::standard, false, true},
          Case{ArrowHeadStyle::open, false, true}, Case{ArrowHeadStyle::circle, false, true},
          Case{ArrowHeadStyle::none, false, false}}) {
        SCOPED_TRACE(ArrowHeadStyles::rawValue(c.head).toStdString());
        const QImage image =
            draw({make(K::Arrow{QPointF(20, 100), QPointF(150, 100), c.head, false},
                       QRectF(20, 99, 130, 2), stroked(kRed, 2))});
        EXPECT_TRUE(isRed(at(image, 80, 100))) << "shaft";
        // The shaft covers y from 99 to 101 and the wing passes near y = 105.5 here, so only a
        // fill can colour this pixel.
        EXPECT_EQ(isWhite(at(image, 140, 102)), !c.insideFilled);
        EXPECT_EQ(isWhite(at(image, 143, 103)), !c.onWing);
    }
}

TEST(AnnotationRenderer, CurvedArrowBendsThroughItsControlPointAndDashedArrowIsSolid) {
    AnnotationStyle style = stroked(kRed, 3, true);
    // A quadratic curve through this control point has x = 100t and y = 100 - x(1 - x / 100). So x
    // = 50 gives 75, and x = 10 gives 91, one of the rows the loop below probes.
    const QImage image =
        draw({make(K::Arrow{QPointF(0, 100), QPointF(100, 100), ArrowHeadStyle::none, true},
                   QRectF(0, 50, 100, 50), style)},
             QPointF(50, 0));
    // Control point (50, 50): the curve's middle is (50, 75), not on the straight line.
    EXPECT_TRUE(isRed(at(image, 50 + 50, 75)));
    EXPECT_TRUE(isWhite(at(image, 50 + 50, 100)));
    // Solid despite isDashed: no gap along the curve near its start.
    for (int x = 4; x < 16; ++x)
        EXPECT_FALSE(isWhite(at(image, 50 + x, int(std::lround(100 - x * (1 - x / 100.0)))))) << x;
}

TEST(AnnotationRenderer, CalloutBadgeSitsOnTheTopLeftCorner) {
    AnnotationStyle style = stroked(kBlue, 1);
    const QRectF bounds(60, 60, 100, 60);
    const QImage badged = draw({make(K::Callout{QStringLiteral(""), 3}, bounds, style)});
    const QImage plain = draw({make(K::Callout{QStringLiteral(""), std::nullopt}, bounds, style)});
    // Left of the bounds, within the 12-point radius of the corner.
    EXPECT_TRUE(near(at(badged, 52, 62), 0, 0, 255, 10));
    // Without a number there is no badge, and the border of width 1 does not reach this far. The
    // probe is about 8 from the corner, inside the radius of 12, while (50, 50) is about 13.4 away
    // and outside it.
    EXPECT_TRUE(isWhite(at(plain, 52, 62)));
    // Outside the circle, in the corner of its 24-point square.
    EXPECT_TRUE(isWhite(at(badged, 50, 50)));
    // A white digit inside the blue circle.
    int whiteInBadge = 0;
    // This square reaches at most 8.5 from the badge's centre, so it lies wholly inside the
    // circle. The badge's blue has no red in it, which makes a high red value the mark of the
    // digit.
    for (int y = 54; y < 66; ++y)
        for (int x = 54; x < 66; ++x)
            whiteInBadge += at(badged, x, y).red() > 200 ? 1 : 0;
    EXPECT_GT(whiteInBadge, 3);
    // Pale yellow background when there is no fill.
    EXPECT_TRUE(near(at(plain, 140, 110), 255, 255, 204));
}

TEST(AnnotationRenderer, TextStaysInsideItsBounds) {
    AnnotationStyle style = stroked(kRed, 1);
    style.fontSize = 18;
    const QRectF bounds(40, 40, 60, 30);
    // Each run of Ws has no place to break and is wider than the 60 available, so the text presses
    // against the sides as well as the bottom.
    const QImage image = draw({make(
        K::Text{QStringLiteral("WWWWWWWWWW WWWWWWWWWW WWWWWWWWWW WWWWWWWW")}, bounds, style)});
    int inside = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const bool drawn = !isWhite(at(image, x, y));
            // The pixel's centre is tested because QRectF::contains includes the edges: column 100
            // begins on the right edge and would otherwise count as inside.
            if (bounds.contains(x + 0.5, y + 0.5))
                inside += drawn ? 1 : 0;
            else
                ASSERT_FALSE(drawn) << x << "," << y;
        }
    }
    // Without a minimum, a renderer that draws no text at all would pass.
    EXPECT_GT(inside, 100);
}

TEST(AnnotationRenderer, StampIgnoresTheStrokeColour) {
    for (const StampType type : StampTypes::allCases()) {
        SCOPED_TRACE(StampTypes::rawValue(type).toStdString());
        const QImage image = draw({make(K::Stamp{type}, QRectF(50, 50, 48, 48), stroked(kRed, 3))});
        int dark = 0;
        for (int y = 50; y < 98; ++y) {
            for (int x = 50; x < 98; ++x) {
                const QColor c = at(image, x, y);
                // Black, grey and white have equal red and blue, while the stroke colour differs
                // by 255. ASSERT ends the test at the first tinted pixel, so one fault does not
                // produce up to 2304 messages.
                ASSERT_LT(c.red() - c.blue(), 20)
                    << "tinted by the stroke colour at " << x << "," << y;
                dark += c.lightness() < 80 ? 1 : 0;
            }
        }
        // At least 231 of the 2304 pixels must be dark, so a blank or very pale stamp fails.
        EXPECT_GT(dark, 48 * 48 / 10);
        EXPECT_TRUE(isWhite(at(image, 40, 40)));
    }
}

TEST(AnnotationRenderer, FallbackFillsAndPlaceholders) {
    struct Case {
        const char* name;
        Annotation annotation;
        QPoint probe;
        QColor expected;
    };
    // The colours are blends over white: yellow at 0.4 leaves 0.6 * 255 = 153 of blue, and
    // mid-grey at half gives (128 + 255) / 2 = 191. The probes sit where a wrong stroke would
    // show: a border of width 6 would cover (21, 21), and a ring of width 20 would reach y = 30,
    // past the probe at 26.
    const Case cases[] = {
        {"highlight without fill is yellow at 0.4, no border",
         make(K::Highlight{}, QRectF(20, 20, 100, 40), stroked(kRed, 6)), QPoint(21, 21),
         QColor(255, 250, 153)},
        {"blur is half-opaque grey", make(K::Blur{}, QRectF(20, 20, 100, 40)), QPoint(60, 40),
         QColor(191, 191, 191)},
        {"fill is its target colour", make(K::Fill{kBlue}, QRectF(20, 20, 100, 40)), QPoint(60, 40),
         QColor(0, 0, 255)},
        {"rectangle without fill is only its border",
         make(K::Rectangle{}, QRectF(20, 20, 100, 40), stroked(kRed, 2)), QPoint(60, 40),
         QColor(255, 255, 255)},
        {"magnifier ring is 3 wide whatever the stroke width",
         make(K::Magnify{2.9}, QRectF(20, 20, 100, 100), stroked(kRed, 20)), QPoint(70, 26),
         QColor(255, 255, 255)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const QImage image = draw({c.annotation});
        const QColor got = at(image, c.probe.x(), c.probe.y());
        EXPECT_TRUE(near(got, c.expected.red(), c.expected.green(), c.expected.blue(), 4))
            << got.name().toStdString();
    }
    const QImage ring = draw({make(K::Magnify{2.9}, QRectF(20, 20, 100, 100), stroked(kRed, 20))});
    // The ring itself must be there, so the white probe at y = 26 cannot pass merely because
    // nothing was drawn.
    EXPECT_TRUE(isRed(at(ring, 70, 20)));
}

TEST(AnnotationRenderer, MagnifierLabelsAndFontSizesStayDrawable) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Label {
        double zoom;
        const char* text;
    };
    // The zoom is cut towards zero, so 2.9 gives 2 and -1.5 gives -1. The finite 1e300 is shown as
    // infinity, while 9.2e18, just below the signed 64-bit limit of about 9.22e18, is still
    // written out in full.
    for (const Label& c : {Label{2, "2x"}, Label{2.9, "2x"}, Label{-1.5, "-1x"}, Label{0.4, "0x"},
                           Label{nan, "?x"}, Label{inf, "\u221Ex"}, Label{1e300, "\u221Ex"},
                           Label{-inf, "-\u221Ex"}, Label{9.2e18, "9200000000000000000x"}}) {
        EXPECT_EQ(AnnotationRenderer::magnifierLabel(c.zoom), QString::fromUtf8(c.text)) << c.zoom;
    }
    struct Size {
        double given;
        double drawn;
    };
    // Finite sizes are held between 1 and 2000. NaN and infinity both become 16, so infinity is
    // not treated as a very large size.
    for (const Size& c :
         {Size{24, 24}, Size{0, 1}, Size{-5, 1}, Size{nan, 16}, Size{inf, 16}, Size{1e9, 2000}}) {
        EXPECT_EQ(AnnotationRenderer::drawableFontSize(c.given), c.drawn) << c.given;
    }
}

TEST(AnnotationRenderer, NumbersThatAreNotFiniteDrawWithoutFault) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    AnnotationStyle style = stroked({nan, 0, inf, 1}, nan, true);
    style.fontSize = inf;
    style.opacity = nan;
    style.cornerRadius = inf;
    const QRectF bounds(10, 10, 80, 40);
    QList<Annotation> all = {make(K::Rectangle{}, bounds, style),
                             make(K::Ellipse{}, bounds, style),
                             make(K::Line{{QPointF(0, 0), QPointF(nan, 5)}}, bounds, style),
                             make(K::Text{QStringLiteral("x")}, bounds, style),
                             make(K::Callout{QStringLiteral("x"), 1}, bounds, style),
                             make(K::Magnify{nan}, bounds, style),
                             make(K::Arrow{QPointF(0, 0), QPointF(inf, 0)}, bounds, style)};
    for (Annotation& annotation : all)
        annotation.rotation = nan;
    // What matters is that drawing returns at all; the resulting picture is left open.
    const QImage image = draw(all);
    EXPECT_FALSE(image.isNull());

    // A line with one point draws nothing.
    const QImage single =
        draw({make(K::Line{{QPointF(50, 50)}}, QRectF(45, 45, 10, 10), stroked(kRed, 10))});
    // A round cap of width 10 could turn a single point into a dot, which this rules out.
    EXPECT_TRUE(isWhite(at(single, 50, 50)));
}

TEST(AnnotationRenderer, TextDrawsOnlyTheLinesThatFitWhole) {
    // Two and a half lines of height: the third line is left out, not cut through.
    AnnotationStyle style = stroked(kRed, 1);
    style.fontSize = 20;
    QImage probe(1, 1, QImage::Format_ARGB32_Premultiplied);
    QFont font(style.fontName);
    // The size counts pixels of the target, while QFont takes points: at 96 dpi, 20 pixels are 15
    // points. The metrics below use the same device, so the measured line height matches the drawn
    // one.
    font.setPointSizeF(20 * 72.0 / probe.logicalDpiY());
    const double lineHeight = QFontMetricsF(font, &probe).height();
    const QRectF bounds(20, 20, 150, std::floor(lineHeight * 2.5));
    const QImage image =
        draw({make(K::Text{QStringLiteral("Mmmm Mmmm Mmmm Mmmm Mmmm Mmmm Mmmm")}, bounds, style)});
    int thirdLine = 0;
    // These rows belong to the third line, of which only about half would fit, so any ink here is
    // a line cut through.
    for (int y = int(20 + lineHeight * 2); y < int(bounds.bottom()); ++y)
        for (int x = 20; x < 170; ++x)
            thirdLine += isWhite(at(image, x, y)) ? 0 : 1;
    EXPECT_EQ(thirdLine, 0);
    int secondLine = 0;
    for (int y = int(20 + lineHeight); y < int(20 + lineHeight * 2); ++y)
        for (int x = 20; x < 170; ++x)
            secondLine += isWhite(at(image, x, y)) ? 0 : 1;
    // Ink in the second line proves that the text wrapped and that only the unfitting line was
    // dropped.
    EXPECT_GT(secondLine, 20);
}
