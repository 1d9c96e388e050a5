/*
 * Renders the bundled symbols and judges them by their pixels: that they draw something, take a
 * tint without losing their shape, and that unknown or path-like names are refused. The names come
 * from the resource folder itself, so a symbol added there is tested without a change here.
 */
#include "Platform/Symbols.h"

#include <QDirIterator>
#include <QImage>

#include <gtest/gtest.h>

namespace {

// Counts pixels more than half opaque, so the faint rim left by smoothing does not add to a
// symbol's area.
int opaquePixels(const QImage& image) {
    int count = 0;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            count += qAlpha(image.pixel(x, y)) > 128 ? 1 : 0;
    return count;
}

QStringList allSymbolNames() {
    QStringList names;
    QDirIterator it(QStringLiteral(":/symbols"), {QStringLiteral("*.svg")});
    while (it.hasNext()) {
        it.next();
        // completeBaseName cuts only the last suffix: "camera.fill.svg" gives "camera.fill", where
        // baseName would give "camera".
        names << it.fileInfo().completeBaseName();
    }
    return names;
}

} // namespace

TEST(Symbols, EveryBundledSymbolDrawsSomething) {
    const QStringList names = allSymbolNames();
    // Also guards the loop below, which would pass without checking anything if the list were
    // empty.
    ASSERT_TRUE(names.contains(QStringLiteral("camera.fill")));
    ASSERT_TRUE(names.contains(QStringLiteral("video.fill")));
    ASSERT_TRUE(names.contains(QStringLiteral("camera.viewfinder")));
    for (const QString& name : names) {
        SCOPED_TRACE(name.toStdString());
        EXPECT_FALSE(Symbols::icon(name).isNull());
        const QImage image = Symbols::icon(name).pixmap(QSize(32, 32)).toImage();
        EXPECT_EQ(image.size(), QSize(32, 32));
        const int covered = opaquePixels(image);
        // 1024 / 20 is 51 in whole numbers, so at least 52 pixels must be drawn.
        EXPECT_GT(covered, 32 * 32 / 20) << "almost empty";
        EXPECT_LT(covered, 32 * 32) << "a filled square, not a symbol";
    }
}

TEST(Symbols, TintColoursEveryDrawnPixelAndKeepsTheShape) {
    const QImage plain = Symbols::pixmap(QStringLiteral("camera.fill"), QSize(24, 24)).toImage();
    const QImage tinted =
        Symbols::pixmap(QStringLiteral("camera.fill"), QSize(24, 24), QColor(255, 0, 0), 2.0)
            .toImage()
            .convertToFormat(QImage::Format_ARGB32);
    // A size of 24 at a scale of 2.0 gives 48 real pixels a side.
    ASSERT_EQ(tinted.size(), QSize(48, 48));
    EXPECT_GT(opaquePixels(tinted), opaquePixels(plain));
    for (int y = 0; y < tinted.height(); ++y) {
        for (int x = 0; x < tinted.width(); ++x) {
            const QRgb px = tinted.pixel(x, y);
            // Smoothed edge pixels are left out, as their colour may be rounded when alpha is
            // applied.
            if (qAlpha(px) == 255) {
                ASSERT_EQ(px, qRgb(255, 0, 0)) << x << "," << y;
            }
        }
    }
    // The lens is a hole: the centre row has transparent pixels between drawn ones.
    EXPECT_LT(qAlpha(plain.pixel(12, 9)), 128);
}

TEST(Symbols, UnknownNameGivesEmptyImageAndOneWarning) {
    ::testing::internal::CaptureStderr();
    const QIcon first = Symbols::icon(QStringLiteral("no.such.symbol"));
    const QPixmap second = Symbols::pixmap(QStringLiteral("no.such.symbol"), QSize(16, 16));
    const std::string err = ::testing::internal::GetCapturedStderr();
    EXPECT_TRUE(first.isNull());
    EXPECT_TRUE(second.isNull());
    // Two requests for the same name must produce this text exactly once.
    EXPECT_EQ(err, "Lumeran: no symbol named \"no.such.symbol\"\n");
}

TEST(Symbols, NamesCannotReachOutsideTheSymbolFolder) {
    // Followed as a path, this name leads back to a real symbol, so only a check of the name
    // itself can refuse it.
    EXPECT_FALSE(Symbols::exists(QStringLiteral("../symbols/camera.fill")));
    EXPECT_FALSE(Symbols::exists(QString()));
}
