/*
 * Checks how the window under the pointer is found and how a click or Escape is passed on. The
 * state object holds the window list, the hovered window and the completion callback. The tracker
 * is built on that state and turns pointer positions local to one screen into global ones before
 * the hover lookup. A click then reports whatever is hovered at that moment, so each press depends
 * on the move before it.
 */
#include "Views/Capture/WindowPickerState.h"

#include "Views/Capture/WindowPickerTracker.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

// front lies wholly inside back, so a point in both tells list order apart from mere containment.
const ShareableWindow front{1, QStringLiteral("Front"), QRect(100, 100, 200, 200), true};
const ShareableWindow back{2, QStringLiteral("Back"), QRect(0, 0, 400, 400), true};
const ShareableWindow right{3, QStringLiteral("Right"), QRect(1500, 50, 300, 300), true};

} // namespace

struct HoverCase {
    const char* what;
    QPointF point;
    std::optional<uint32_t> hovered;
};

class PickerHover : public ::testing::TestWithParam<HoverCase> {};

TEST_P(PickerHover, TheFirstContainingWindowWins) {
    WindowPickerState state;
    state.setAllWindows({front, back, right});
    state.updateHoveredWindow(GetParam().point);
    const std::optional<ShareableWindow> hovered = state.hoveredWindow();
    ASSERT_EQ(hovered.has_value(), GetParam().hovered.has_value()) << GetParam().what;
    if (hovered) {
        EXPECT_EQ(hovered->windowID, *GetParam().hovered) << GetParam().what;
    }
}

// front starts at x 100 and is 200 wide, so its last column is 299; x 300 falls through to back.
INSTANTIATE_TEST_SUITE_P(Points, PickerHover,
                         ::testing::Values(HoverCase{"overlap", {150, 150}, 1u},
                                           HoverCase{"only the back one", {50, 50}, 2u},
                                           HoverCase{"right edge is outside", {300, 150}, 2u},
                                           HoverCase{"outside all", {1000, 800}, std::nullopt},
                                           HoverCase{"other screen", {1600, 60}, 3u}));

TEST(WindowPickerState, SettingTheSameWindowNotifiesNobody) {
    WindowPickerState state;
    QSignalSpy spy(&state, &WindowPickerState::hoveredWindowChanged);
    state.setHoveredWindow(front);
    state.setHoveredWindow(front);
    state.setHoveredWindow(std::nullopt);
    // Two changes count: none to front, and front to none. The repeated front in between is
    // silent.
    EXPECT_EQ(spy.count(), 2);
}

TEST(WindowPickerTracker, PlacesLocalPointsOnTheirScreenAndHandsTheClick) {
    WindowPickerState state;
    state.setAllWindows({front, back, right});
    std::vector<std::optional<ShareableWindow>> chosen;
    state.setOnComplete([&](std::optional<ShareableWindow> w) { chosen.push_back(w); });
    int escapes = 0;
    // The second screen's top-left corner is at global (1440, 20).
    WindowPickerTracker tracker(&state, QRect(1440, 20, 1920, 1080), [&] { ++escapes; });

    // Local (100, 100) plus the corner (1440, 20) is global (1540, 120), inside right. The stored
    // mouse position stays local.
    tracker.mouseMoved({100, 100});
    EXPECT_EQ(state.mousePosition(), QPointF(100, 100));
    ASSERT_TRUE(state.hoveredWindow().has_value());
    EXPECT_EQ(state.hoveredWindow()->windowID, 3u);
    tracker.mouseDown();
    // This becomes global (2440, 920), outside all three windows, so the next click reports an
    // empty choice.
    tracker.mouseMoved({1000, 900});
    tracker.mouseDown();
    ASSERT_EQ(chosen.size(), 2u);
    EXPECT_EQ(chosen[0]->windowID, 3u);
    EXPECT_FALSE(chosen[1].has_value());

    EXPECT_FALSE(tracker.keyDown(Qt::Key_Space));
    EXPECT_TRUE(tracker.keyDown(Qt::Key_Escape));
    EXPECT_EQ(escapes, 1);
}
