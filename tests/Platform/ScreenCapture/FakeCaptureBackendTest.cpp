/*
 * Checks the fake capture backend and the choice of a backend through the environment. The fake's
 * pictures follow patternColor(), a function of global screen coordinates, so a test can compute
 * each expected pixel from the display's place, the source area and the scale. The selection tests
 * set the variable, create the default backend and clear the variable again before they look at
 * the result.
 */
#include "Platform/ScreenCapture/FakeCaptureBackend.h"

#include "Platform/ScreenCapture/ScreenCaptureError.h"

#include <gtest/gtest.h>

// Relies on the test run's Qt platform offering two screens, 1440 x 900 and 1920 x 1080, the
// second placed at (1440, 20).
TEST(FakeCaptureBackend, OffersOneDisplayPerQtScreen) {
    const QList<ShareableDisplay> displays = FakeCaptureBackend::displaysOfQtScreens();
    ASSERT_EQ(displays.size(), 2);
    EXPECT_EQ(displays[0].frame, QRect(0, 0, 1440, 900));
    EXPECT_TRUE(displays[0].isPrimary);
    EXPECT_EQ(displays[1].frame, QRect(1440, 20, 1920, 1080));
    EXPECT_FALSE(displays[1].isPrimary);
    EXPECT_NE(displays[0].displayID, displays[1].displayID);
}

// The source area is relative to its display, while firstGlobalPixel includes the display's
// origin. For the second display (100, 50) becomes (1440 + 100, 20 + 50) = (1540, 70).
struct CaptureCase {
    int display;
    QRectF source;
    QSize output;
    QPoint firstGlobalPixel;
};

class FakeCapture : public ::testing::TestWithParam<CaptureCase> {};

TEST_P(FakeCapture, TakesTheAreaOfThatDisplay) {
    const CaptureCase c = GetParam();
    FakeCaptureBackend backend(FakeCaptureBackend::displaysOfQtScreens());
    const ShareableDisplay display = backend.displays()[c.display];
    const QImage image = backend.captureImage(display, c.source, c.output, false);
    ASSERT_EQ(image.size(), c.output);
    // A 200-wide source in a 400-wide output gives 2, so output columns 0 and 1 both show source
    // column 0. The cases keep whole factors, equal in both directions.
    const int factor = c.output.width() / int(c.source.width());
    for (int y = 0; y < image.height(); y += 7)
        for (int x = 0; x < image.width(); x += 5)
            ASSERT_EQ(image.pixel(x, y),
                      FakeCaptureBackend::patternColor(c.firstGlobalPixel.x() + x / factor,
                                                       c.firstGlobalPixel.y() + y / factor))
                << x << "," << y;
}

INSTANTIATE_TEST_SUITE_P(
    Areas, FakeCapture,
    ::testing::Values(CaptureCase{0, {100, 50, 200, 100}, {400, 200}, {100, 50}},
                      CaptureCase{1, {100, 50, 200, 100}, {400, 200}, {1540, 70}},
                      CaptureCase{1, {0, 0, 64, 32}, {64, 32}, {1440, 20}}));

// The area starts at (90, 90) on a 100 x 100 display. Output pixel (5, 5) is global (95, 95),
// still inside; (15, 15) is (105, 105), outside.
TEST(FakeCaptureBackend, TheAreaBeyondEveryDisplayIsBlack) {
    FakeCaptureBackend backend({{1, QRect(0, 0, 100, 100), QSize(100, 100), true}});
    const QImage image =
        backend.captureImage(backend.displays()[0], QRectF(90, 90, 20, 20), QSize(20, 20), false);
    EXPECT_EQ(image.pixel(5, 5), FakeCaptureBackend::patternColor(95, 95));
    EXPECT_EQ(image.pixel(15, 15), qRgb(0, 0, 0));
}

struct BackendChoice {
    const char* variable;
    const char* name;
};

class BackendSelection : public ::testing::TestWithParam<BackendChoice> {};

TEST_P(BackendSelection, FollowsTheEnvironment) {
    qputenv("LUMERAN_CAPTURE_BACKEND", GetParam().variable);
    const auto backend = ScreenCaptureBackend::createDefault();
    // The environment belongs to the whole process, so a value left behind would steer later
    // tests.
    qunsetenv("LUMERAN_CAPTURE_BACKEND");
    EXPECT_EQ(backend->name(), QString::fromUtf8(GetParam().name));
}

// Unit tests run with no DISPLAY, so the X11 backend cannot open here.
INSTANTIATE_TEST_SUITE_P(Choices, BackendSelection,
                         ::testing::Values(BackendChoice{"fake", "fake"},
                                           BackendChoice{"", "unavailable"},
                                           BackendChoice{"x11", "unavailable"},
                                           BackendChoice{"wayland-someday", "unavailable"}));

// An unknown name still yields a backend object; the error comes only when it is used, and its
// description repeats the rejected name.
TEST(ScreenCaptureBackend, AnUnavailableBackendSaysWhy) {
    qputenv("LUMERAN_CAPTURE_BACKEND", "nonsense");
    const auto backend = ScreenCaptureBackend::createDefault();
    qunsetenv("LUMERAN_CAPTURE_BACKEND");
    try {
        backend->displays();
        FAIL() << "no error";
    } catch (const ScreenCaptureError& error) {
        EXPECT_TRUE(error.description().contains(QStringLiteral("nonsense")));
    }
}
