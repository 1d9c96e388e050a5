/*
 * Drives the region selection overlay with synthetic mouse and key events on two screens of a fake
 * capture backend. The controller opens a window per screen, the windows share one selection
 * state, and a finished or cancelled selection calls the completion and closes the panels. The
 * tests follow that path and check the rectangle handed over, in global points counted from the
 * bottom left, as well as painting, repeated showing and destruction from inside the completion.
 * Size label and selection state are also tested by themselves.
 */
#include "Platform/ScreenCapture/FakeCaptureBackend.h"
#include "Services/Capture/CaptureService.h"
#include "Views/Capture/OverlayWindow.h"
#include "Views/Capture/OverlayWindowController.h"
#include "Views/Capture/RegionSelectionState.h"
#include "Views/Capture/SelectionSizeLabel.h"

#include <QApplication>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QScreen>
#include <QTest>

#include <gtest/gtest.h>

// Two screens whose frames with a bottom-left origin are (0, 0, 1440, 900) and
// (1440, -200, 1920, 1080): the second sits right of the primary, 20 points lower.
namespace {

// The count shows whether the completion ran twice or not at all. An empty rectangle alone could
// mean either no call or a cancelled selection.
struct Calls {
    int count = 0;
    std::optional<QRectF> last;
};

class Overlay : public ::testing::Test {
protected:
    std::shared_ptr<FakeCaptureBackend> backend =
        std::make_shared<FakeCaptureBackend>(FakeCaptureBackend::displaysOfQtScreens());
    CaptureService service{backend};
    OverlayWindowController controller{service};
    Calls calls;

    // The completion keeps a reference, so the Calls object must exist for as long as the
    // completion may be called.
    OverlayWindowController::Completion recorder(Calls& into) {
        return [&into](std::optional<QRectF> rect) {
            ++into.count;
            into.last = rect;
        };
    }

    // sendEvent delivers before it returns, so a test can check the result right after. The first
    // button is the one that caused the event, the second set holds those down afterwards: a
    // release names the left button but leaves none held.
    static void mouse(QWidget* window, QEvent::Type type, QPointF local, Qt::MouseButton button,
                      Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, window->mapToGlobal(local), button, buttons, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }

    // Sends the whole sequence a real pointer would make, with a stop at the midpoint. The release
    // may close the overlay, so callers that need the panels afterwards take their list first.
    static void drag(QWidget* window, QPointF from, QPointF to,
                     Qt::MouseButton button = Qt::LeftButton) {
        mouse(window, QEvent::MouseMove, from, Qt::NoButton, Qt::NoButton);
        mouse(window, QEvent::MouseButtonPress, from, button, button);
        mouse(window, QEvent::MouseMove, (from + to) / 2, Qt::NoButton, button);
        mouse(window, QEvent::MouseMove, to, Qt::NoButton, button);
        mouse(window, QEvent::MouseButtonRelease, to, button, Qt::NoButton);
    }

    static void press(QWidget* window, int key) {
        QKeyEvent event(QEvent::KeyPress, key, Qt::NoModifier);
        QApplication::sendEvent(window, &event);
    }
};

} // namespace

TEST_F(Overlay, CoversEachScreenWithOneWindow) {
    controller.show(recorder(calls));
    const QList<OverlayWindow*> panels = controller.panels();
    ASSERT_EQ(panels.size(), 2);
    EXPECT_EQ(panels[0]->geometry(), QRect(0, 0, 1440, 900));
    EXPECT_EQ(panels[1]->geometry(), QRect(1440, 20, 1920, 1080));
    // Qt places the second screen's top at 20. Counted upwards from the primary's bottom edge, its
    // lower edge is at 900 - (20 + 1080) = -200.
    EXPECT_EQ(panels[1]->screenFrame(), QRectF(1440, -200, 1920, 1080));
    for (OverlayWindow* panel : panels) {
        EXPECT_TRUE(panel->isVisible());
        EXPECT_TRUE(panel->windowFlags() & Qt::FramelessWindowHint);
        EXPECT_TRUE(panel->windowFlags() & Qt::WindowStaysOnTopHint);
        EXPECT_EQ(panel->cursor().shape(), Qt::CrossCursor);
    }
    ASSERT_EQ(controller.frozenScreens().size(), 2);
}

struct DragCase {
    const char* what;
    int panel;
    QPointF from;
    QPointF to;
    QRectF handed;
};

class OverlayDrag : public Overlay, public ::testing::WithParamInterface<DragCase> {};

TEST_P(OverlayDrag, HandsTheRectangleInGlobalBottomLeftPoints) {
    const DragCase c = GetParam();
    controller.show(recorder(calls));
    // The list is copied before the drag because the controller empties its own when the selection
    // ends. The widgets must still exist after that, since their visibility is read below.
    const QList<OverlayWindow*> panels = controller.panels();
    drag(panels[c.panel], c.from, c.to);
    ASSERT_EQ(calls.count, 1) << c.what;
    ASSERT_TRUE(calls.last.has_value());
    EXPECT_EQ(*calls.last, c.handed) << c.what;
    EXPECT_TRUE(controller.panels().isEmpty());
    for (QWidget* panel : panels)
        EXPECT_FALSE(panel->isVisible());
}

// On the primary screen a lower edge of 150 becomes 900 - 150 = 750. On the second, x is 1440 +
// 100 = 1540 and y is 900 - (20 + 150) = 730. The direction of the drag makes no difference, and
// 1.5 points on both sides is enough to count.
INSTANTIATE_TEST_SUITE_P(
    Drags, OverlayDrag,
    ::testing::Values(
        DragCase{"primary screen", 0, {100, 50}, {300, 150}, {100, 750, 200, 100}},
        DragCase{"second screen", 1, {100, 50}, {300, 150}, {1540, 730, 200, 100}},
        DragCase{"right to left, bottom to top", 0, {300, 150}, {100, 50}, {100, 750, 200, 100}},
        DragCase{"right to left only", 1, {300, 50}, {100, 150}, {1540, 730, 200, 100}},
        DragCase{"just over a point", 0, {10, 10}, {11.5, 11.5}, {10, 888.5, 1.5, 1.5}}));

struct SmallDrag {
    const char* what;
    QPointF from;
    QPointF to;
};

class OverlaySmallDrag : public Overlay, public ::testing::WithParamInterface<SmallDrag> {};

// A selection needs more than one point in both directions. Anything smaller is treated as a
// click: the state is cleared, the completion is not called and the user can try again.
TEST_P(OverlaySmallDrag, ClearsTheSelectionAndKeepsTheOverlay) {
    controller.show(recorder(calls));
    drag(controller.panels()[0], GetParam().from, GetParam().to);
    EXPECT_EQ(calls.count, 0) << GetParam().what;
    EXPECT_EQ(controller.panels().size(), 2);
    EXPECT_TRUE(controller.panels()[0]->isVisible());
    RegionSelectionState& state = controller.selectionState();
    EXPECT_FALSE(state.selectionStart().has_value());
    EXPECT_FALSE(state.selectionEnd().has_value());
    EXPECT_FALSE(state.isSelecting());
}

// Exactly 1 x 1 is still too small, and so is 1 x 200 or 200 x 0.5, so one long side does not make
// up for a thin one.
INSTANTIATE_TEST_SUITE_P(Drags, OverlaySmallDrag,
                         ::testing::Values(SmallDrag{"no movement", {100, 100}, {100, 100}},
                                           SmallDrag{"exactly one point", {100, 100}, {101, 101}},
                                           SmallDrag{"one point wide", {100, 100}, {101, 300}},
                                           SmallDrag{"one point high", {100, 100}, {300, 100.5}}));

TEST_F(Overlay, OnlyTheLeftButtonSelects) {
    controller.show(recorder(calls));
    drag(controller.panels()[0], {100, 100}, {300, 300}, Qt::RightButton);
    drag(controller.panels()[0], {100, 100}, {300, 300}, Qt::MiddleButton);
    EXPECT_EQ(calls.count, 0);
    EXPECT_FALSE(controller.selectionState().selectionStart().has_value());
}

TEST_F(Overlay, EscapeBeforeAnyPressEndsWithNoRectangle) {
    controller.show(recorder(calls));
    const QList<OverlayWindow*> panels = controller.panels();
    // Another key must leave the overlay open. Escape then works from the second panel, so it is
    // not tied to the first.
    press(panels[1], Qt::Key_A);
    EXPECT_EQ(calls.count, 0);
    press(panels[1], Qt::Key_Escape);
    EXPECT_EQ(calls.count, 1);
    EXPECT_FALSE(calls.last.has_value());
    EXPECT_TRUE(controller.panels().isEmpty());
    for (QWidget* panel : panels)
        EXPECT_FALSE(panel->isVisible());
    // Nothing is called twice.
    press(panels[0], Qt::Key_Escape);
    EXPECT_EQ(calls.count, 1);
}

TEST_F(Overlay, ASecondShowReplacesTheCompletionAndAddsPanels) {
    Calls first;
    controller.show(recorder(first));
    // A drag under way when the overlay is shown again is dropped.
    mouse(controller.panels()[0], QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton,
          Qt::LeftButton);
    mouse(controller.panels()[0], QEvent::MouseMove, {200, 200}, Qt::NoButton, Qt::LeftButton);
    // Showing again must clear the half-made selection, or the next drag could start from the old
    // point.
    controller.show(recorder(calls));
    EXPECT_FALSE(controller.selectionState().selectionStart().has_value());
    EXPECT_FALSE(controller.selectionState().isSelecting());
    const QList<OverlayWindow*> panels = controller.panels();
    // The two old panels stay and two new ones are added, so index 3 is the second screen's new
    // window.
    ASSERT_EQ(panels.size(), 4);
    drag(panels[3], {100, 50}, {300, 150});
    EXPECT_EQ(first.count, 0);
    EXPECT_EQ(calls.count, 1);
    EXPECT_EQ(*calls.last, QRectF(1540, 730, 200, 100));
    // One finished drag hides all four panels, including the two from the first call.
    for (QWidget* panel : panels)
        EXPECT_FALSE(panel->isVisible());
}

// Built without the fixture, because the controller has to be on the heap for its own completion
// to delete it.
TEST(OverlayLifetime, ACompletionMayDropTheController) {
    auto backend = std::make_shared<FakeCaptureBackend>(FakeCaptureBackend::displaysOfQtScreens());
    CaptureService service(backend);
    auto* controller = new OverlayWindowController(service);
    bool called = false;
    controller->show([&](std::optional<QRectF> rect) {
        called = rect.has_value();
        // The next statement still uses the lambda's captured reference, so the controller must
        // not keep the callable inside itself during the call, where it would be destroyed too.
        delete controller;
        controller = nullptr;
    });
    QWidget* panel = controller->panels()[0];
    QMouseEvent press(QEvent::MouseButtonPress, QPointF(10, 10), QPointF(10, 10), Qt::LeftButton,
                      Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &press);
    QMouseEvent move(QEvent::MouseMove, QPointF(90, 90), QPointF(90, 90), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(panel, &move);
    QMouseEvent release(QEvent::MouseButtonRelease, QPointF(90, 90), QPointF(90, 90),
                        Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
    // The controller is gone before this call returns, while Qt is still delivering the event to
    // the panel. The panel therefore has to survive its controller until delivery is over.
    QApplication::sendEvent(panel, &release);
    EXPECT_TRUE(called);
    EXPECT_EQ(controller, nullptr);
    // Carries out pending deleteLater calls now, so widgets waiting to be deleted go within this
    // test.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

TEST_F(Overlay, PaintsTheFrozenScreenDimmedOutsideTheSelection) {
    controller.show(recorder(calls));
    OverlayWindow* panel = controller.panels()[1];
    mouse(panel, QEvent::MouseButtonPress, {100, 100}, Qt::LeftButton, Qt::LeftButton);
    mouse(panel, QEvent::MouseMove, {400, 300}, Qt::NoButton, Qt::LeftButton);
    // Converted so that pixels compare equal to plain RGB values whatever format the grab had.
    const QImage shot = panel->grab().toImage().convertToFormat(QImage::Format_RGB32);
    ASSERT_EQ(shot.size(), QSize(1920, 1080));
    // Inside: the screen as it was, untouched. The screen's origin is global (1440, 20).
    EXPECT_EQ(shot.pixel(250, 200), FakeCaptureBackend::patternColor(1440 + 250, 20 + 200));
    // Outside: the same pixel under 30 % black.
    const QRgb original = FakeCaptureBackend::patternColor(1440 + 700, 20 + 800);
    const QRgb dimmed = shot.pixel(700, 800);
    // 30 % black leaves 70 % of each channel. The tolerance of 2 allows for rounding in the blend.
    EXPECT_NEAR(qRed(dimmed), qRed(original) * 0.7, 2);
    EXPECT_NEAR(qGreen(dimmed), qGreen(original) * 0.7, 2);
    // The border is white.
    EXPECT_EQ(shot.pixel(100, 200), qRgb(255, 255, 255));
}

TEST_F(Overlay, ShowsTheLoupeWhileNoDragIsUnderWay) {
    controller.show(recorder(calls));
    OverlayWindow* panel = controller.panels()[0];
    mouse(panel, QEvent::MouseMove, {500, 300}, Qt::NoButton, Qt::NoButton);
    const QImage idle = panel->grab().toImage();
    // The red centre cross sits 20 points right of and below the pointer.
    const QRgb centre = idle.pixel(520, 325);
    EXPECT_GT(qRed(centre), 200);
    EXPECT_LT(qGreen(centre), 80);

    mouse(panel, QEvent::MouseButtonPress, {500, 300}, Qt::LeftButton, Qt::LeftButton);
    mouse(panel, QEvent::MouseMove, {510, 310}, Qt::NoButton, Qt::LeftButton);
    const QImage dragging = panel->grab().toImage();
    // With the pointer at (510, 310) a loupe would have its cross at the same offset as before,
    // through (530, 335). The missing strong red shows that it is hidden during a drag.
    EXPECT_LT(qRed(dragging.pixel(530, 335)), 200);
}

// Cut off rather than rounded: 200.9 reads 200 and 1.5 reads 1.
TEST(SelectionSizeLabel, TruncatesBothSides) {
    EXPECT_EQ(SelectionSizeLabel::text(QRectF(0, 0, 200.9, 100.2)), QStringLiteral("200 x 100"));
    EXPECT_EQ(SelectionSizeLabel::text(QRectF(5, 5, 1.5, 3000)), QStringLiteral("1 x 3000"));
}

// Five calls make three changes: the first point, the point with another y, and the clearing.
// Repeating a point or clearing twice stays silent.
TEST(RegionSelectionState, NotifiesOnlyOnChange) {
    RegionSelectionState state;
    int changes = 0;
    QObject::connect(&state, &RegionSelectionState::selectionStartChanged, [&] { ++changes; });
    state.setSelectionStart(QPointF(1, 2));
    state.setSelectionStart(QPointF(1, 2));
    state.setSelectionStart(QPointF(1, 3));
    state.setSelectionStart(std::nullopt);
    state.setSelectionStart(std::nullopt);
    EXPECT_EQ(changes, 3);
}
