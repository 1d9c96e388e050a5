/*
 * Checks the geometry helpers with small numbers: the change between top-left and bottom-left
 * coordinates, overlap, finiteness, and cropping with scaling. The conversion cases run in both
 * directions, so one table covers toBottomLeft() and its inverse.
 */
#include "Platform/ScreenCapture/ScreenGeometry.h"

#include <gtest/gtest.h>

#include <limits>

// The new y is the primary's bottom edge minus the rectangle's bottom edge: 900 - (50 + 100) = 750
// for the selection, 900 - (20 + 1080) = -200 for the lower screen. x is measured from the
// primary's left edge, so 1920 becomes 0 in the last case.
struct ConversionCase {
    QRectF topLeft;
    QRectF primary;
    QRectF bottomLeft;
};

class Conversion : public ::testing::TestWithParam<ConversionCase> {};

TEST_P(Conversion, GoesBothWays) {
    const ConversionCase c = GetParam();
    EXPECT_EQ(ScreenGeometry::toBottomLeft(c.topLeft, c.primary), c.bottomLeft);
    EXPECT_EQ(ScreenGeometry::toTopLeft(c.bottomLeft, c.primary), c.topLeft);
}

INSTANTIATE_TEST_SUITE_P(
    Frames, Conversion,
    ::testing::Values(
        // The primary screen itself sits at the origin both ways.
        ConversionCase{{0, 0, 1440, 900}, {0, 0, 1440, 900}, {0, 0, 1440, 900}},
        // A screen right of the primary whose top is 20 points lower.
        ConversionCase{{1440, 20, 1920, 1080}, {0, 0, 1440, 900}, {1440, -200, 1920, 1080}},
        // A selection near the primary's top.
        ConversionCase{{100, 50, 200, 100}, {0, 0, 1440, 900}, {100, 750, 200, 100}},
        // A primary that is not at the root's origin.
        ConversionCase{{1920, 0, 100, 100}, {1920, 0, 1280, 1024}, {0, 924, 100, 100}}));

TEST(ScreenGeometry, OverlapAndFiniteness) {
    EXPECT_EQ(ScreenGeometry::overlapArea({0, 0, 10, 10}, {5, 5, 10, 10}), 25);
    // Rectangles that only share an edge have no common area.
    EXPECT_EQ(ScreenGeometry::overlapArea({0, 0, 10, 10}, {10, 0, 10, 10}), 0);
    EXPECT_TRUE(ScreenGeometry::isFinite({1, 2, 3, 4}));
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // One bad component is enough, whether in the position or in the size.
    EXPECT_FALSE(ScreenGeometry::isFinite({nan, 0, 1, 1}));
    EXPECT_FALSE(ScreenGeometry::isFinite({0, 0, inf, 1}));
}

TEST(ScreenGeometry, DoublingRepeatsEachPixelAsABlock) {
    QImage image(4, 3, QImage::Format_RGB32);
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 4; ++x)
            image.setPixel(x, y, qRgb(x * 60, y * 80, 7));
    // The 2 x 2 crop starts at (1, 1), so output (3, 3) shows source (2, 2). Each source pixel has
    // its own colour, which exposes a wrong mapping.
    const QImage doubled = ScreenGeometry::cropScaled(image, QRectF(1, 1, 2, 2), QSize(4, 4));
    ASSERT_EQ(doubled.size(), QSize(4, 4));
    for (int y = 0; y < 4; ++y)
        for (int x = 0; x < 4; ++x)
            EXPECT_EQ(doubled.pixel(x, y), image.pixel(1 + x / 2, 1 + y / 2)) << x << "," << y;
}

TEST(ScreenGeometry, AreaOutsideTheImageStaysBlack) {
    QImage image(4, 4, QImage::Format_RGB32);
    image.fill(Qt::white);
    // The crop starts two columns left of the image: output columns 0 and 1 map to -2 and -1,
    // column 2 to the first white one.
    const QImage out = ScreenGeometry::cropScaled(image, QRectF(-2, 0, 4, 4), QSize(4, 4));
    EXPECT_EQ(out.pixel(0, 0), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(1, 3), qRgb(0, 0, 0));
    EXPECT_EQ(out.pixel(2, 0), qRgb(255, 255, 255));
}
