/*
 * Checks the X11 backend against a live X server with a single 1920 x 1080 screen. The tests put
 * windows with known pixels at known places, wait until they are painted, and only then list or
 * grab; a grab before that wait could show the bare screen. Images are grabbed with shared memory
 * and without it, at full size and doubled, with and without the cursor, and are checked again
 * after later grabs.
 */
#include "Platform/ScreenCapture/X11CaptureBackend.h"

#include "Platform/ScreenCapture/PatternWindow.h"

#include <QCursor>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// EXPECT_NE records a failure but doesn't end the test, so callers still assert the pointer before
// they use it.
std::unique_ptr<X11CaptureBackend> openBackend() {
    auto backend = X11CaptureBackend::open();
    EXPECT_NE(backend, nullptr);
    return backend;
}

} // namespace

TEST(X11CaptureBackend, TheXvfbScreenIsOnePrimaryDisplay) {
    auto backend = openBackend();
    ASSERT_TRUE(backend);
    const QList<ShareableDisplay> displays = backend->displays();
    ASSERT_EQ(displays.size(), 1);
    EXPECT_EQ(displays[0].frame, QRect(0, 0, 1920, 1080));
    EXPECT_EQ(displays[0].pixelSize, QSize(1920, 1080));
    EXPECT_TRUE(displays[0].isPrimary);
    EXPECT_NE(displays[0].displayID, 0u);
}

TEST(X11CaptureBackend, ListsWindowsFrontMostFirstWithoutAWindowManager) {
    auto backend = openBackend();
    ASSERT_TRUE(backend);
    PatternWindow back(QRect(100, 100, 300, 200), PatternWindow::stripes({300, 200}));
    // The accented letter checks that a title outside ASCII survives the trip through the X
    // server.
    back.setTitle(QStringLiteral("Back \u00e9"));
    ASSERT_TRUE(back.showAndWaitForPixels());
    // Lies wholly over the first window and is shown later, so without a window manager it ends up
    // on top.
    PatternWindow front(QRect(150, 120, 200, 100), PatternWindow::stripes({200, 100}));
    front.setTitle(QStringLiteral("Front"));
    ASSERT_TRUE(front.showAndWaitForPixels());

    const QList<ShareableWindow> windows = backend->windows();
    // Other windows may be listed too, so only the relative order of these two counts. -1 means
    // not found and is ruled out before either index is used.
    qsizetype backIndex = -1;
    qsizetype frontIndex = -1;
    for (qsizetype i = 0; i < windows.size(); ++i) {
        if (windows[i].title == QStringLiteral("Back \u00e9"))
            backIndex = i;
        if (windows[i].title == QStringLiteral("Front"))
            frontIndex = i;
    }
    ASSERT_GE(backIndex, 0);
    ASSERT_GE(frontIndex, 0);
    EXPECT_LT(frontIndex, backIndex);
    EXPECT_EQ(windows[backIndex].frame, QRect(100, 100, 300, 200));
    EXPECT_TRUE(windows[backIndex].isOnScreen);
    back.hide();
    QTest::qWait(50);
    // The hidden window may be gone from the new list; if it is still there, it must be marked as
    // off screen. It is matched by its id from the first list.
    for (const ShareableWindow& window : backend->windows())
        if (window.windowID == windows[backIndex].windowID) {
            EXPECT_FALSE(window.isOnScreen);
        }
}

class X11Grab : public ::testing::TestWithParam<bool> {};

// Runs once for each way of fetching pixels, and both must give the same result.
TEST_P(X11Grab, TakesExactlyTheWindowPixels) {
    auto backend = openBackend();
    ASSERT_TRUE(backend);
    backend->setSharedMemoryEnabled(GetParam());
    // With true this also requires that shared memory really is available on the test's X server.
    EXPECT_EQ(backend->usesSharedMemory(), GetParam());
    const QImage pattern = PatternWindow::stripes({240, 160});
    PatternWindow window(QRect(300, 200, 240, 160), pattern);
    ASSERT_TRUE(window.showAndWaitForPixels());
    const ShareableDisplay display = backend->displays()[0];

    const QImage same =
        backend->captureImage(display, QRectF(300, 200, 240, 160), QSize(240, 160), false);
    // QImage's equality includes the format, so the grab is converted to the pattern's format
    // first.
    EXPECT_EQ(same.convertToFormat(QImage::Format_RGB32), pattern);

    // The area starts 10 pixels right of and 20 below the window's corner, so output (199, 99)
    // must show pattern pixel (10 + 99, 20 + 49) = (109, 69).
    const QImage doubled =
        backend->captureImage(display, QRectF(310, 220, 100, 50), QSize(200, 100), false);
    ASSERT_EQ(doubled.size(), QSize(200, 100));
    for (int y = 0; y < 100; ++y)
        for (int x = 0; x < 200; ++x)
            ASSERT_EQ(doubled.pixel(x, y), pattern.pixel(10 + x / 2, 20 + y / 2)) << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(SharedMemoryAndPlain, X11Grab, ::testing::Values(true, false));

TEST(X11CaptureBackend, DrawsTheCursorOnlyWhenAsked) {
    auto backend = openBackend();
    ASSERT_TRUE(backend);
    QImage black(200, 200, QImage::Format_RGB32);
    black.fill(Qt::black);
    PatternWindow window(QRect(600, 600, 200, 200), black);
    ASSERT_TRUE(window.showAndWaitForPixels());
    // The pointer sits at the centre of the grabbed area, and that area lies wholly inside the
    // black window. Whatever isn't black must therefore come from the cursor.
    QCursor::setPos(700, 700);
    QTest::qWait(50);
    const ShareableDisplay display = backend->displays()[0];
    const QRectF area(650, 650, 100, 100);
    const QImage without = backend->captureImage(display, area, QSize(100, 100), false);
    const QImage with = backend->captureImage(display, area, QSize(100, 100), true);
    QImage allBlack(100, 100, QImage::Format_RGB32);
    allBlack.fill(Qt::black);
    EXPECT_EQ(without.convertToFormat(QImage::Format_RGB32), allBlack);
    EXPECT_NE(with.convertToFormat(QImage::Format_RGB32), allBlack);
}

// Grabs red, then blue twice at the same place. If a later grab wrote into memory that an earlier
// image still uses, the first image would turn blue.
TEST(X11CaptureBackend, AnEarlierImageKeepsItsPixelsAfterLaterGrabs) {
    auto backend = openBackend();
    ASSERT_TRUE(backend);
    const ShareableDisplay display = backend->displays()[0];
    const QRectF area(100, 100, 64, 64);
    QImage red(64, 64, QImage::Format_RGB32);
    red.fill(Qt::red);
    QImage blue(64, 64, QImage::Format_RGB32);
    blue.fill(Qt::blue);

    auto first = std::make_unique<PatternWindow>(QRect(100, 100, 64, 64), red);
    ASSERT_TRUE(first->showAndWaitForPixels());
    const QImage before = backend->captureImage(display, area, QSize(64, 64), false);
    // The red window goes away before the blue one takes its place, while its image stays alive.
    first.reset();
    PatternWindow second(QRect(100, 100, 64, 64), blue);
    ASSERT_TRUE(second.showAndWaitForPixels());
    {
        // Dropped images hand their memory back; it is used again without harm.
        const QImage dropped = backend->captureImage(display, area, QSize(64, 64), false);
        EXPECT_EQ(dropped.convertToFormat(QImage::Format_RGB32), blue);
    }
    const QImage after = backend->captureImage(display, area, QSize(64, 64), false);
    EXPECT_EQ(before.convertToFormat(QImage::Format_RGB32), red);
    EXPECT_EQ(after.convertToFormat(QImage::Format_RGB32), blue);
    // An image may outlive its backend.
    backend.reset();
    // The pixels must stay readable with the backend gone, so an image can't depend on memory that
    // the backend frees when destroyed.
    EXPECT_EQ(after.convertToFormat(QImage::Format_RGB32), blue);
}
