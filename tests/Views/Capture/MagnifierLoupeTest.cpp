/*
 * Checks the loupe's geometry, its coordinate label and the picture it magnifies. The picture
 * tests use a frame whose pixel colours encode their own coordinates, so a colour in the output
 * tells which source pixel landed there.
 */
#include "Views/Capture/MagnifierLoupe.h"

#include <gtest/gtest.h>

namespace {

// Red holds x and green holds y, so colours are unique as long as neither side exceeds 256 pixels.
QImage numbered(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.setPixel(x, y, qRgb(x & 0xff, y & 0xff, 77));
    return image;
}

} // namespace

// 100 / 3 is a square of 33.333, and half of it, 16.667, is taken off the pointer: 500 - 16.667 =
// 483.333. The loupe's origin lies 20 right of and below its second point.
TEST(MagnifierLoupe, SamplesASquareOfDiameterOverZoom) {
    const QRectF rect = MagnifierLoupe({500, 300}, {500, 300}, 100, 3).sampleRect();
    EXPECT_NEAR(rect.x(), 483.3333, 1e-3);
    EXPECT_NEAR(rect.y(), 283.3333, 1e-3);
    EXPECT_NEAR(rect.width(), 33.3333, 1e-3);
    EXPECT_NEAR(rect.height(), 33.3333, 1e-3);
    EXPECT_EQ(MagnifierLoupe({500, 300}, {500, 300}, 100, 3).origin(), QPointF(520, 320));
}

TEST(MagnifierLoupe, LabelsTruncatedCoordinates) {
    EXPECT_EQ(MagnifierLoupe({12.7, 40.2}, {0, 0}, 100, 3).coordinateLabel(),
              QStringLiteral("(12, 40)"));
    EXPECT_EQ(MagnifierLoupe({0, 1079.9}, {0, 0}, 100, 3).coordinateLabel(),
              QStringLiteral("(0, 1079)"));
}

struct SampleCase {
    const char* what;
    QPointF point;
    double pixelsPerPoint;
    QSize frame;
};

class LoupeCentre : public ::testing::TestWithParam<SampleCase> {};

// The pixel under the pointer fills the loupe's centre, on any screen and at any edge.
TEST_P(LoupeCentre, ShowsThePixelUnderThePointer) {
    const SampleCase c = GetParam();
    const QImage frame = numbered(c.frame.width(), c.frame.height());
    // With 99 output pixels at zoom 3 the sample is 33 source pixels wide. The odd size gives a
    // true middle pixel at 49, with 49 on either side.
    const QImage out = MagnifierLoupe(c.point, c.point, 99, 3).magnified(frame, c.pixelsPerPoint);
    ASSERT_EQ(out.size(), QSize(99, 99));
    // Truncation picks the pixel that contains the point: at double density 50.25 x 2 = 100.5 lies
    // in column 100.
    const QPoint pixel(int(c.point.x() * c.pixelsPerPoint), int(c.point.y() * c.pixelsPerPoint));
    EXPECT_EQ(out.pixel(49, 49), frame.pixel(pixel)) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Points, LoupeCentre,
    ::testing::Values(SampleCase{"middle", {100.5, 60.5}, 1, {200, 120}},
                      SampleCase{"top-left corner", {0.5, 0.5}, 1, {200, 120}},
                      SampleCase{"bottom-right corner", {199.5, 119.5}, 1, {200, 120}},
                      SampleCase{"double density", {50.25, 30.25}, 2, {200, 120}}));

// With the pointer at 0.5 the sample runs from -16 to 17. Output pixel 2 comes from about -15,
// outside the frame, and is grey. Output pixel 96 comes from -16 + 96 / 3 = 16, inside it.
TEST(MagnifierLoupe, PadsBeyondTheFrameWithGrey) {
    const QImage frame = numbered(200, 120);
    const QImage out = MagnifierLoupe({0.5, 0.5}, {0, 0}, 99, 3).magnified(frame, 1);
    EXPECT_EQ(out.pixel(2, 2), QColor(Qt::darkGray).rgb());
    EXPECT_EQ(out.pixel(96, 96), frame.pixel(16, 16));
    // A null frame must still give an image with a grey middle rather than an empty one.
    EXPECT_EQ(MagnifierLoupe({0, 0}, {0, 0}, 99, 3).magnified(QImage(), 1).pixel(49, 49),
              QColor(Qt::darkGray).rgb());
}
