/*
 * Encodes generated images with PngEncoder, reads them back with Qt's own PNG reader and compares
 * the pixels. Because the decoder is a separate implementation, an encoder mistake can't cancel
 * itself out.
 */
#include "Platform/ScreenCapture/PngEncoder.h"

#include <QBuffer>
#include <QImage>
#include <QImageReader>

#include <gtest/gtest.h>

namespace {

// The fixed seed makes each run produce the same picture. Pixels are made with alpha first and
// then converted, so a format without alpha drops it here, before encoding.
QImage noisy(int width, int height, QImage::Format format) {
    QImage image(width, height, QImage::Format_ARGB32);
    quint32 seed = 12345;
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            // Unsigned overflow wraps by definition, and the generator depends on it.
            seed = seed * 1664525u + 1013904223u;
            // Smooth areas and noise, so every row filter gets chosen somewhere.
            const int noise = (x / 16 + y / 16) % 2 ? int(seed >> 24) : 0;
            image.setPixel(x, y,
                           qRgba((x + noise) & 0xff, (y * 3) & 0xff, (x * y + noise) & 0xff,
                                 (seed >> 8) & 0xff));
        }
    return image.convertToFormat(format);
}

// Gives a null image when the bytes can't be read as PNG.
QImage decode(const QByteArray& bytes) {
    QBuffer buffer;
    buffer.setData(bytes);
    QImageReader reader(&buffer, "png");
    return reader.read();
}

} // namespace

struct EncodeCase {
    QImage::Format format;
    int width;
    int height;
    bool hasAlpha;
};

class PngEncoderRoundTrip : public ::testing::TestWithParam<EncodeCase> {};

TEST_P(PngEncoderRoundTrip, DecodesToTheSamePixels) {
    const EncodeCase c = GetParam();
    const QImage image = noisy(c.width, c.height, c.format);
    const QByteArray png = PngEncoder::encode(image);
    ASSERT_FALSE(png.isEmpty());
    const QImage decoded = decode(png);
    ASSERT_FALSE(decoded.isNull());
    EXPECT_EQ(decoded.hasAlphaChannel(), c.hasAlpha);
    // The reader picks its own format, so both sides are converted to a common one before the
    // comparison.
    const QImage::Format compare = c.hasAlpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    EXPECT_EQ(decoded.convertToFormat(compare), image.convertToFormat(compare));
}

// The widths matter as well as the formats: 31 pixels of RGB888 take 93 bytes, but QImage pads the
// row to 96, so an encoder that ignored the padding would fail.
INSTANTIATE_TEST_SUITE_P(Formats, PngEncoderRoundTrip,
                         ::testing::Values(EncodeCase{QImage::Format_RGB32, 1, 1, false},
                                           EncodeCase{QImage::Format_RGB32, 333, 131, false},
                                           EncodeCase{QImage::Format_ARGB32, 97, 65, true},
                                           EncodeCase{QImage::Format_ARGB32_Premultiplied, 50, 70,
                                                      true},
                                           EncodeCase{QImage::Format_RGB888, 31, 200, false},
                                           EncodeCase{QImage::Format_Grayscale8, 64, 3, false}));

TEST(PngEncoder, ANullImageGivesNothing) {
    EXPECT_TRUE(PngEncoder::encode(QImage()).isEmpty());
}
