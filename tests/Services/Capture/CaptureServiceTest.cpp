/*
 * Runs CaptureService against a fake backend and checks which pixels come back and when
 * CaptureError is thrown. Region rectangles have a bottom-left origin while the fake's colour
 * pattern is addressed from the top left, so expected positions are flipped by the primary's
 * height of 900. The pattern depends on the global position, so a sampled pixel tells where it was
 * taken. The fake's grab counter shows whether a refused call, or one served from frozen screens,
 * touched the display.
 */
#include "Services/Capture/CaptureService.h"

#include "Platform/ScreenCapture/FakeCaptureBackend.h"
#include "Services/Capture/CaptureError.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// Display 1 is the primary (0, 0, 1440, 900); display 2 sits right of it, 20 points lower, so
// its frame with a bottom-left origin is (1440, -200, 1920, 1080).
std::shared_ptr<FakeCaptureBackend> twoDisplays() {
    return std::make_shared<FakeCaptureBackend>(FakeCaptureBackend::displaysOfQtScreens());
}

// Region images hold two pixels per point, so pixel (3, 0) belongs to the point one to the right
// of the corner. A step of 3 meets both even and odd pixels without comparing each one. An empty
// image would pass with nothing compared, so callers assert the size first.
void expectPatternFrom(const QImage& image, QPoint globalTopLeft) {
    for (int y = 0; y < image.height(); y += 3)
        for (int x = 0; x < image.width(); x += 3)
            ASSERT_EQ(image.pixel(x, y), FakeCaptureBackend::patternColor(
                                             globalTopLeft.x() + x / 2, globalTopLeft.y() + y / 2))
                << x << "," << y;
}

} // namespace

struct RegionCase {
    const char* what;
    QRectF rect;
    std::optional<uint32_t> displayID;
    QSize output;
    // Counted from the top left: a rectangle (x, y, w, h) starts at (x, 900 - y - h), so (100,
    // 750, 200, 100) gives 900 - 750 - 100 = 50.
    QPoint globalTopLeft;
};

class CaptureRegion : public ::testing::TestWithParam<RegionCase> {};

TEST_P(CaptureRegion, TakesExactlyTheSelectedArea) {
    const RegionCase c = GetParam();
    auto backend = twoDisplays();
    CaptureService service(backend);
    const QImage image = service.captureRegion(c.rect, c.displayID);
    ASSERT_EQ(image.size(), c.output) << c.what;
    expectPatternFrom(image, c.globalTopLeft);
    EXPECT_FALSE(backend->lastGrabShowedCursor());
}

// The straddling rectangle spans x 1400 to 1500: 40 points lie on the primary, which ends at 1440,
// and 60 on the second display, yet the full 100 by 100 points are expected, not a clipped part.
// For the fractional width 200.9 the result is 400 pixels, not 401, so the size is cut to whole
// points before it is doubled.
INSTANTIATE_TEST_SUITE_P(
    Selections, CaptureRegion,
    ::testing::Values(
        RegionCase{"near the primary's top", {100, 750, 200, 100}, {}, {400, 200}, {100, 50}},
        RegionCase{"on the second display", {1540, 730, 200, 100}, {}, {400, 200}, {1540, 70}},
        RegionCase{
            "fractional size truncates", {100, 750, 200.9, 100.2}, {}, {400, 200}, {100, 50}},
        RegionCase{"straddling: the display with more of it",
                   {1400, 0, 100, 100},
                   {},
                   {200, 200},
                   {1400, 800}},
        RegionCase{"matching identifier", {1540, 730, 200, 100}, 2u, {400, 200}, {1540, 70}},
        RegionCase{"unknown identifier falls back to the overlap",
                   {1540, 730, 200, 100},
                   99u,
                   {400, 200},
                   {1540, 70}}));

struct BadRect {
    const char* what;
    QRectF rect;
};

class CaptureRegionRefuses : public ::testing::TestWithParam<BadRect> {};

TEST_P(CaptureRegionRefuses, WithCaptureFailureAndNoGrab) {
    auto backend = twoDisplays();
    CaptureService service(backend);
    try {
        service.captureRegion(GetParam().rect);
        // Reached only if nothing was thrown. An exception of another type is not caught below and
        // fails the test as well.
        FAIL() << GetParam().what;
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.code(), CaptureError::Code::captureFailure) << GetParam().what;
        EXPECT_FALSE(error.payload().isEmpty());
    }
    EXPECT_EQ(backend->grabCount(), 0);
}

constexpr double notANumber = std::numeric_limits<double>::quiet_NaN();
constexpr double infinite = std::numeric_limits<double>::infinity();

// Ordered comparisons with NaN are false, so a check such as width < 1 alone would let it through.
// A width of 0.9 is positive but holds no whole point.
INSTANTIATE_TEST_SUITE_P(Rects, CaptureRegionRefuses,
                         ::testing::Values(BadRect{"not a number", {notANumber, 0, 10, 10}},
                                           BadRect{"infinite", {0, 0, infinite, 10}},
                                           BadRect{"narrower than a point", {10, 10, 0.9, 50}},
                                           BadRect{"negative height", {10, 10, 50, -5}},
                                           BadRect{"outside every display", {5000, 5000, 50, 50}}));

TEST(CaptureService, NoDisplayFailsBeforeAnyGrab) {
    auto backend = std::make_shared<FakeCaptureBackend>(QList<ShareableDisplay>{});
    CaptureService service(backend);
    try {
        service.captureRegion(QRectF(0, 0, 10, 10));
        FAIL();
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.code(), CaptureError::Code::noDisplayFound);
    }
    EXPECT_THROW(service.captureFullScreen(), CaptureError);
    EXPECT_EQ(backend->grabCount(), 0);
}

TEST(CaptureService, CropsFrozenScreensWithoutANewGrab) {
    auto backend = twoDisplays();
    CaptureService service(backend);
    const FrozenScreens frozen = service.freezeScreens();
    ASSERT_EQ(frozen.size(), 2);
    // The frozen image has one pixel per point, while the crop below has two, so each frozen pixel
    // must come out as a 2 by 2 block.
    EXPECT_EQ(frozen[1].image.size(), QSize(1920, 1080));
    // Counted after freezing, so the comparison covers the crop alone.
    const int grabs = backend->grabCount();
    const QImage image = service.captureRegion(QRectF(1540, 730, 200, 100), std::nullopt, &frozen);
    EXPECT_EQ(backend->grabCount(), grabs);
    ASSERT_EQ(image.size(), QSize(400, 200));
    expectPatternFrom(image, {1540, 70});
}

TEST(CaptureService, FullScreenAndWindowCaptures) {
    auto backend = twoDisplays();
    // Window 8 carries false in its last field: it must be absent from the on-screen list, and
    // capturing it directly must throw.
    backend->setWindows({{7, QStringLiteral("Editor"), QRect(1500, 100, 300, 200), true},
                         {8, QStringLiteral("Hidden"), QRect(0, 0, 50, 50), false}});
    CaptureService service(backend);

    EXPECT_EQ(service.captureFullScreen().size(), QSize(1440, 900));
    const QImage second = service.captureFullScreen(2u);
    EXPECT_EQ(second.size(), QSize(1920, 1080));
    // Display 2 starts 20 points below the primary's top edge, so its first pixel is global (1440,
    // 20).
    EXPECT_EQ(second.pixel(0, 0), FakeCaptureBackend::patternColor(1440, 20));
    // An unknown identifier is an error here, whereas captureRegion falls back to the display
    // under the rectangle.
    EXPECT_THROW(service.captureFullScreen(42u), CaptureError);

    const QList<ShareableWindow> windows = service.getOnScreenWindows();
    ASSERT_EQ(windows.size(), 1);
    const QImage window = service.captureWindow(windows[0]);
    ASSERT_EQ(window.size(), QSize(300, 200));
    EXPECT_EQ(window.pixel(0, 0), FakeCaptureBackend::patternColor(1500, 100));
    EXPECT_THROW(service.captureWindow(backend->windows()[1]), CaptureError);
    EXPECT_EQ(service.getAvailableDisplays().size(), 2);
}

struct ErrorText {
    CaptureError error;
    const char* description;
    const char* textual;
};

TEST(CaptureError, DescribesEachCase) {
    const ErrorText cases[] = {
        {CaptureError::captureFailure(QStringLiteral("boom")), "Capture failed: boom",
         "captureFailure(\"boom\")"},
        {CaptureError::noDisplayFound(), "No display found for capture", "noDisplayFound"},
        {CaptureError::permissionDenied(), "Screen recording permission denied",
         "permissionDenied"},
    };
    for (const ErrorText& c : cases) {
        EXPECT_EQ(c.error.localizedDescription(), QString::fromUtf8(c.description));
        EXPECT_EQ(c.error.textualForm(), QString::fromUtf8(c.textual));
    }
}
