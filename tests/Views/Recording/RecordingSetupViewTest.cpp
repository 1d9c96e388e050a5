/*
 * Drives the recording setup sheet through its own widgets and checks which configuration, if any,
 * reaches the start callback. Each test builds a ShownSheet, which feeds the view fixed displays
 * and windows, shows it and waits for the model to hold displays. The tests assert `loaded` first,
 * since the wait can time out and the pickers would then have nothing to offer. They then work the
 * pickers, toggles, buttons or keys and read `starts`, the list that the callback appends to.
 */
#include "Views/Recording/RecordingSetupView.h"

#include "Views/Components/SegmentedPicker.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The frame's own size doubles as the third field, and the last field is true for id 1 alone, so
// each list used here has exactly one such display.
ShareableDisplay display(uint32_t id, QRect frame) {
    return ShareableDisplay{id, frame, frame.size(), id == 1};
}

// A shown sheet over a fixed platform answer, recording what reaches `onStart`.
struct ShownSheet {
    explicit ShownSheet(QList<ShareableDisplay> displays, QList<ShareableWindow> windows = {})
        : view(std::make_unique<RecordingSetupView>(
              [this](const RecordingConfiguration& config) {
                  // The callback reads `view` through `this`, so it must not run while the view is
                  // still being constructed and the pointer is null.
                  starts.append(config);
                  stillVisibleAtStart = view->isVisible();
              },
              [displays, windows] {
                  // The lists are captured by value because the view can ask for them after the
                  // constructor's parameters are gone.
                  return RecordingSetupModel::ShareableContent{displays, windows};
              },
              [] { return 5u; })) {
        view->show();
        // qWaitFor runs the event loop until the predicate holds or its timeout passes. An empty
        // display list would therefore use up the timeout and leave `loaded` false.
        loaded = QTest::qWaitFor([this] { return !view->model().availableDisplays().isEmpty(); });
    }

    QList<RecordingConfiguration> starts;
    // Starts as true, so a test that expects false passes only if the callback ran and found the
    // sheet hidden.
    bool stillVisibleAtStart = true;
    bool loaded = false;
    // Declared last so that it is built after, and destroyed before, the members its callback
    // writes to.
    std::unique_ptr<RecordingSetupView> view;
};

// The displays stand side by side: the second begins at 1440, the third at 1440 + 1920 = 3360.
const QList<ShareableDisplay> threeDisplays = {display(1, QRect(0, 0, 1440, 900)),
                                               display(2, QRect(1440, 0, 1920, 1080)),
                                               display(3, QRect(3360, 0, 2560, 1440))};

} // namespace

TEST(RecordingSetupView, IsAFixedSheetThatLoadsOnceShown) {
    ShownSheet sheet(threeDisplays);
    ASSERT_TRUE(sheet.loaded);
    EXPECT_EQ(sheet.view->size(), QSize(450, 600));
    EXPECT_EQ(sheet.view->minimumSize(), sheet.view->maximumSize());
    ASSERT_EQ(sheet.view->displayPicker()->count(), 3);
    EXPECT_EQ(sheet.view->displayPicker()->itemText(0), QStringLiteral("Display 1 (1440x900)"));
    EXPECT_EQ(sheet.view->displayPicker()->itemText(2), QStringLiteral("Display 3 (2560x1440)"));
    EXPECT_EQ(sheet.view->displayPicker()->currentIndex(), 0);
    // isVisibleTo asks about visibility relative to the sheet, so it reports which source controls
    // the sheet has hidden.
    EXPECT_TRUE(sheet.view->displayPicker()->isVisibleTo(sheet.view.get()));
    EXPECT_FALSE(sheet.view->windowPicker()->isVisibleTo(sheet.view.get()));
    EXPECT_FALSE(sheet.view->regionNote()->isVisibleTo(sheet.view.get()));
}

TEST(RecordingSetupView, ChoosingTheThirdDisplayAndStartingClosesThenHandsItOver) {
    ShownSheet sheet(threeDisplays);
    ASSERT_TRUE(sheet.loaded);
    sheet.view->displayPicker()->setCurrentIndex(2);
    // QComboBox sends activated() only for a user's choice, not for setCurrentIndex(), so the test
    // emits it by hand.
    emit sheet.view->displayPicker()->activated(2);
    sheet.view->frameRatePicker()->setCurrentIndex(1);
    QTest::mouseClick(sheet.view->startButton(), Qt::LeftButton);

    ASSERT_EQ(sheet.starts.size(), 1);
    // The callback noted the visibility at the moment it ran, which proves the order: close first,
    // then hand over.
    EXPECT_FALSE(sheet.stillVisibleAtStart);
    EXPECT_EQ(sheet.view->result(), QDialog::Accepted);
    EXPECT_EQ(sheet.starts[0].source.displayID(), 3u);
    // The resolution follows the chosen display, 2560x1440 for the third, and not the first one
    // that was selected on loading.
    EXPECT_EQ(sheet.starts[0].resolution, QSizeF(2560, 1440));
    EXPECT_EQ(sheet.starts[0].frameRate, 60);
}

TEST(RecordingSetupView, TheWaysOutThatNeverStart) {
    struct Case {
        const char* name;
        std::function<void(RecordingSetupView&)> leave;
    };
    const Case cases[] = {
        {"header button", [](RecordingSetupView& v) { v.closeButton()->click(); }},
        {"Cancel", [](RecordingSetupView& v) { v.cancelButton()->click(); }},
        {"Ctrl+Escape",
         [](RecordingSetupView& v) { QTest::keyClick(&v, Qt::Key_Escape, Qt::ControlModifier); }}};
    for (const Case& c : cases) {
        // Leaving closes the sheet, so each way out gets a new one.
        ShownSheet sheet(threeDisplays);
        ASSERT_TRUE(sheet.loaded) << c.name;
        c.leave(*sheet.view);
        EXPECT_FALSE(sheet.view->isVisible()) << c.name;
        EXPECT_TRUE(sheet.starts.isEmpty()) << c.name;
    }
}

TEST(RecordingSetupView, CtrlReturnStarts) {
    ShownSheet sheet(threeDisplays.mid(0, 1));
    ASSERT_TRUE(sheet.loaded);
    // The key goes to the sheet itself, not to the start button, so the shortcut has to work
    // without a click on the button.
    QTest::keyClick(sheet.view.get(), Qt::Key_Return, Qt::ControlModifier);
    ASSERT_EQ(sheet.starts.size(), 1);
    EXPECT_EQ(sheet.starts[0].source.displayID(), 1u);
}

TEST(RecordingSetupView, TheWindowSourceWithoutAWindowStaysOpen) {
    const ShareableWindow notes{42, QStringLiteral("Notes"), QRect(0, 0, 500, 400), true};
    ShownSheet sheet(threeDisplays.mid(0, 1), {notes});
    ASSERT_TRUE(sheet.loaded);
    sheet.view->sourcePicker()->segment(1)->click();
    EXPECT_FALSE(sheet.view->displayPicker()->isVisibleTo(sheet.view.get()));
    ASSERT_TRUE(sheet.view->windowPicker()->isVisibleTo(sheet.view.get()));
    // One window gives two entries: index 0 is the prompt and index 1 is the Notes window.
    ASSERT_EQ(sheet.view->windowPicker()->count(), 2);
    EXPECT_EQ(sheet.view->windowPicker()->itemText(0), QStringLiteral("Select a window"));

    // With the prompt still selected, the click is refused: the sheet stays open and nothing is
    // recorded. The same sheet must still be able to start once a window is chosen.
    sheet.view->startButton()->click();
    EXPECT_TRUE(sheet.view->isVisible());
    EXPECT_TRUE(sheet.starts.isEmpty());

    sheet.view->windowPicker()->setCurrentIndex(1);
    emit sheet.view->windowPicker()->activated(1);
    sheet.view->startButton()->click();
    ASSERT_EQ(sheet.starts.size(), 1);
    EXPECT_EQ(sheet.starts[0].source.kind(), RecordingSource::Kind::window);
    EXPECT_EQ(sheet.starts[0].source.shareableWindow(), notes);
}

TEST(RecordingSetupView, HighlightClicksIsDisabledWithoutTheCursorButKeepsItsValue) {
    ShownSheet sheet(threeDisplays.mid(0, 1));
    ASSERT_TRUE(sheet.loaded);
    // The order matters: click() does nothing on a disabled button, and hiding the cursor disables
    // this one.
    sheet.view->highlightClicksToggle()->click();
    sheet.view->showCursorToggle()->click();
    EXPECT_FALSE(sheet.view->highlightClicksToggle()->isEnabled());
    EXPECT_TRUE(sheet.view->highlightClicksToggle()->isChecked());
    sheet.view->startButton()->click();
    ASSERT_EQ(sheet.starts.size(), 1);
    EXPECT_FALSE(sheet.starts[0].showCursor);
    // Disabling the toggle does not clear its value, so the configuration carries highlightCursor
    // as true beside showCursor as false.
    EXPECT_TRUE(sheet.starts[0].highlightCursor);
}

TEST(RecordingSetupView, RegionShowsItsNoteAndRecordsTheDisplay) {
    ShownSheet sheet(threeDisplays);
    ASSERT_TRUE(sheet.loaded);
    sheet.view->sourcePicker()->segment(2)->click();
    EXPECT_TRUE(sheet.view->regionNote()->isVisibleTo(sheet.view.get()));
    EXPECT_FALSE(sheet.view->displayPicker()->isVisibleTo(sheet.view.get()));
    sheet.view->startButton()->click();
    ASSERT_EQ(sheet.starts.size(), 1);
    // A region start is handed over as a full screen source. It uses display 1, the initial
    // selection, although the display picker is hidden.
    EXPECT_EQ(sheet.starts[0].source.kind(), RecordingSource::Kind::fullScreen);
    EXPECT_EQ(sheet.starts[0].source.displayID(), 1u);
}
