/*
 * Takes a region screenshot on a live X server, with xdotool supplying the pointer and the keys.
 * The fixture connects backend, service and overlay controller, and the controller's completion
 * records the outcome in a selection that the tests poll. The screenshot test shows a window with
 * a known pattern, drags over part of it, captures that region from the frozen screens, saves it
 * and compares every pixel. The other test cancels with Escape.
 */
#include "Platform/ScreenCapture/PatternWindow.h"
#include "Platform/ScreenCapture/X11CaptureBackend.h"
#include "Services/Capture/CaptureService.h"
#include "Services/Storage/StorageService.h"
#include "Views/Capture/OverlayWindow.h"
#include "Views/Capture/OverlayWindowController.h"

#include <QDeadlineTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// Real pointer and key events through the X server, as a user makes them.
void xdotool(const QStringList& arguments) {
    QProcess process;
    process.start(QStringLiteral("xdotool"), arguments);
    ASSERT_TRUE(process.waitForStarted());
    // The overlay lives in this same thread, so events have to be processed while the tool runs.
    // Waiting in slices of 10 ms does both.
    while (!process.waitForFinished(10))
        QCoreApplication::processEvents();
    // An assertion in a helper leaves only the helper. The test goes on and would then stop at its
    // own wait for the selection.
    ASSERT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
}

bool waitFor(const std::function<bool()>& condition) {
    QDeadlineTimer deadline(5000);
    while (!condition() && !deadline.hasExpired()) {
        QCoreApplication::processEvents();
        QTest::qWait(10);
    }
    // Evaluated once more, so a condition that became true during the last wait still counts.
    return condition();
}

// The flag is separate because a cancelled selection also ends, but without a rectangle.
struct Selection {
    bool done = false;
    std::optional<QRectF> rect;
};

// The overlay over the real X server, as the screenshot button opens it.
class RealOverlay : public ::testing::Test {
protected:
    // May be null, which open() reports as a failure. Service and controller depend on it and are
    // therefore declared after it.
    std::shared_ptr<ScreenCaptureBackend> backend = X11CaptureBackend::open();
    CaptureService service{backend};
    OverlayWindowController controller{service};
    Selection selection;

    bool open() {
        if (!backend)
            return false;
        controller.show([this](std::optional<QRectF> rect) {
            selection.done = true;
            selection.rect = rect;
        });
        // The test coordinates assume a single screen, so another number of panels counts as a
        // failure. The window must also be exposed before real input is sent to it.
        if (controller.panels().size() != 1 ||
            !QTest::qWaitForWindowExposed(controller.panels()[0]))
            return false;
        QTest::qWait(100);
        return true;
    }
};

} // namespace

TEST_F(RealOverlay, SavesExactlyTheSelectedRegionAtTwiceItsSize) {
    const QImage pattern = PatternWindow::stripes({400, 300});
    PatternWindow window(QRect(200, 150, 400, 300), pattern);
    // The pattern has to be on the screen before the overlay opens, because the picture compared
    // later comes from the frozen screens.
    ASSERT_TRUE(window.showAndWaitForPixels());
    ASSERT_TRUE(open());

    xdotool({QStringLiteral("mousemove"), QStringLiteral("250"), QStringLiteral("200")});
    xdotool({QStringLiteral("mousedown"), QStringLiteral("1")});
    // A stop on the way gives the overlay a drag with more than one movement before the release.
    xdotool({QStringLiteral("mousemove"), QStringLiteral("330"), QStringLiteral("260")});
    xdotool({QStringLiteral("mousemove"), QStringLiteral("400"), QStringLiteral("300")});
    xdotool({QStringLiteral("mouseup"), QStringLiteral("1")});
    ASSERT_TRUE(waitFor([&] { return selection.done; }));
    ASSERT_TRUE(selection.rect.has_value());
    // Global points from the screen's lower-left corner: 1080 - 300 = 780.
    EXPECT_EQ(*selection.rect, QRectF(250, 780, 150, 100));

    // The selection is over by now, and the controller must still have its frozen screens. The
    // local copy outlives the capture that receives its address.
    const FrozenScreens frozen = controller.frozenScreens();
    const QImage image = service.captureRegion(*selection.rect, std::nullopt, &frozen);
    const CaptureItem item = StorageService::shared().save(image, CaptureType::screenshot);
    // Both images must have the same pixel format, or differing alpha values could make equal
    // colours compare unequal.
    const QImage saved = QImage(item.fileURL.toLocalFile()).convertToFormat(QImage::Format_RGB32);
    // 150 x 100 points at two pixels per point.
    ASSERT_EQ(saved.size(), QSize(300, 200));
    // The window's pixels from its (50, 50), each as a 2 x 2 block: no dimming, no border,
    // no crosshair and no loupe in them.
    for (int y = 0; y < 200; ++y)
        for (int x = 0; x < 300; ++x)
            ASSERT_EQ(saved.pixel(x, y), pattern.pixel(50 + x / 2, 50 + y / 2)) << x << "," << y;
}

TEST_F(RealOverlay, EscapeReachesTheOverlay) {
    ASSERT_TRUE(open());
    xdotool({QStringLiteral("key"), QStringLiteral("Escape")});
    // Escape is sent to whichever window has the keyboard focus, so this also shows that the
    // overlay took it.
    ASSERT_TRUE(waitFor([&] { return selection.done; }));
    EXPECT_FALSE(selection.rect.has_value());
    EXPECT_TRUE(controller.panels().isEmpty());
}
