/*
 * Feeds the recording setup model a fixed answer of the platform, or a failure, and checks which
 * recording configuration it produces. The model is built from two functions, one that returns the
 * displays and windows and one that returns the id of the main display. Tests first call
 * loadSources(), then make their choices through the setters and finally read configuration(),
 * which is empty when the window source has no chosen window. No real screen and no event loop are
 * involved, so each result can be read right after the call.
 */
#include "Views/Recording/RecordingSetupModel.h"

#include "Platform/ScreenCapture/ScreenCaptureError.h"

#include <gtest/gtest.h>

#include <ostream>

using Source = RecordingSetupModel::SourceType;
using Preset = RecordingSetupModel::ResolutionPreset;

namespace {

// Differs from the ids 1 to 3 of the listed displays, so an expected 77 can only come from the
// fallback to the main display.
constexpr uint32_t mainDisplay = 77;

// The pixel size is twice the frame, while the tests expect the size of the frame. A model that
// took the pixels for "original" would give 2880 by 1800 for the first display instead of 1440 by
// 900.
ShareableDisplay display(uint32_t id, QRect frame) {
    return ShareableDisplay{id, frame, frame.size() * 2, id == 1};
}

// Each display has a size of its own, so a wrong choice shows up in the resolution as well as in
// the id. Ids start at 1 but the list at 0: threeDisplays[2] is the display with id 3, which lies
// to the left of the first and so has a negative x.
const QList<ShareableDisplay> threeDisplays = {
    display(1, QRect(0, 0, 1440, 900)),
    display(2, QRect(1440, 0, 2560, 1440)),
    display(3, QRect(-1280, 0, 1280, 1024)),
};

// A model over a fixed answer of the platform.
struct Sheet {
    // The lists are captured by copy, so the function held by the model stays valid after the
    // arguments of this constructor are gone.
    explicit Sheet(QList<ShareableDisplay> displays, QList<ShareableWindow> windows = {})
        : model(
              [displays, windows] {
                  return RecordingSetupModel::ShareableContent{displays, windows};
              },
              [] { return mainDisplay; }) {}
    RecordingSetupModel model;
};

// A model whose platform query throws, as it does when screen access is not granted. It is
// returned as a temporary, which C++17 builds directly in the caller, so the model needs neither a
// copy nor a move. The first function names its return type because a body that only throws would
// otherwise be taken to return void.
RecordingSetupModel failingSheet() {
    return RecordingSetupModel(
        []() -> RecordingSetupModel::ShareableContent {
            throw ScreenCaptureError(QStringLiteral("no consent"));
        },
        [] { return mainDisplay; });
}

// One row of the table below. The name becomes part of the test's name, so it may hold only
// letters and digits and must be unique.
struct ConfigurationCase {
    const char* name;
    int displayCount;  // listed by the platform, of threeDisplays
    int chosenDisplay; // index picked after the load, or -1 to keep the load's choice
    Source source;
    Preset preset;
    uint32_t expectedDisplayID;
    QSizeF expectedSize;
};

// GoogleTest finds this function by the type of its argument and uses it to print a failing row;
// without it the row would appear as raw bytes.
void PrintTo(const ConfigurationCase& c, std::ostream* os) {
    *os << c.name;
}

class ConfigurationTable : public testing::TestWithParam<ConfigurationCase> {};

} // namespace

// Works through one row in the order a user would: load, pick a display, pick the source, pick the
// size. The load has to come first, as it makes the default choice that a row with -1 relies on.
TEST_P(ConfigurationTable, SourceSizeAndDisplay) {
    const ConfigurationCase& c = GetParam();
    Sheet sheet(threeDisplays.mid(0, c.displayCount));
    sheet.model.loadSources();
    if (c.chosenDisplay >= 0)
        sheet.model.setSelectedDisplay(threeDisplays[c.chosenDisplay]);
    sheet.model.setSourceType(c.source);
    sheet.model.setResolution(c.preset);

    const std::optional<RecordingConfiguration> config = sheet.model.configuration();
    ASSERT_TRUE(config.has_value());
    // Holds for the region rows too, since the region source is turned into a recording of the
    // full display.
    EXPECT_EQ(config->source.kind(), RecordingSource::Kind::fullScreen);
    EXPECT_EQ(config->source.displayID(), c.expectedDisplayID);
    EXPECT_EQ(config->resolution, c.expectedSize);
}

// Two rules meet in these rows. A fixed preset gives its own size whatever the display, so display
// 3 with 720 gives 1280 by 720. "Original" takes the frame of the selected display, so index 2
// gives id 3 and 1280 by 1024, and falls back to 1920 by 1080 when there is no display.
INSTANTIATE_TEST_SUITE_P(
    RecordingSetup, ConfigurationTable,
    testing::Values(
        ConfigurationCase{"NoDisplayOriginal",
                          0,
                          -1,
                          Source::fullScreen,
                          Preset::original,
                          mainDisplay,
                          {1920, 1080}},
        ConfigurationCase{
            "NoDisplay720", 0, -1, Source::fullScreen, Preset::hd720, mainDisplay, {1280, 720}},
        ConfigurationCase{
            "OneDisplayOriginal", 1, -1, Source::fullScreen, Preset::original, 1, {1440, 900}},
        ConfigurationCase{
            "OneDisplay1080", 1, -1, Source::fullScreen, Preset::hd1080, 1, {1920, 1080}},
        ConfigurationCase{"ThreeDisplaysFirstByDefault",
                          3,
                          -1,
                          Source::fullScreen,
                          Preset::original,
                          1,
                          {1440, 900}},
        ConfigurationCase{"ThreeDisplaysThirdChosen",
                          3,
                          2,
                          Source::fullScreen,
                          Preset::original,
                          3,
                          {1280, 1024}},
        ConfigurationCase{
            "ThirdChosen720", 3, 2, Source::fullScreen, Preset::hd720, 3, {1280, 720}},
        // "Region" picks no rectangle: the whole chosen display, at once.
        ConfigurationCase{
            "RegionKeepsTheChosenDisplay", 3, 1, Source::region, Preset::original, 2, {2560, 1440}},
        ConfigurationCase{"RegionWithoutDisplay",
                          0,
                          -1,
                          Source::region,
                          Preset::hd1080,
                          mainDisplay,
                          {1920, 1080}},
        ConfigurationCase{
            "RegionOneDisplay720", 1, -1, Source::region, Preset::hd720, 1, {1280, 720}}),
    [](const testing::TestParamInfo<ConfigurationCase>& info) { return info.param.name; });

TEST(RecordingSetupModel, AFailedFetchLeavesTheMainDisplayAndFullHD) {
    RecordingSetupModel model = failingSheet();
    // The error must not leave this call. The model swallows it and ends up with empty lists, just
    // as if the platform had listed nothing.
    model.loadSources();
    EXPECT_TRUE(model.availableDisplays().isEmpty());
    EXPECT_TRUE(model.availableWindows().isEmpty());
    EXPECT_FALSE(model.selectedDisplay().has_value());
    EXPECT_FALSE(model.showsDisplayPicker());

    const std::optional<RecordingConfiguration> config = model.configuration();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->source.kind(), RecordingSource::Kind::fullScreen);
    EXPECT_EQ(config->source.displayID(), mainDisplay);
    EXPECT_EQ(config->resolution, QSizeF(1920, 1080));

    // The fallback to the main display applies to the display sources only. For a window there is
    // nothing to fall back to, so no configuration is produced.
    model.setSourceType(Source::window);
    EXPECT_FALSE(model.configuration().has_value());
}

TEST(RecordingSetupModel, TheWindowSourceNeedsAChosenWindowAndSizesByTheDisplay) {
    const ShareableWindow editor{11, QStringLiteral("Editor"), QRect(10, 10, 800, 600), true};
    // mid(1, 1) takes just the second display, 2560 by 1440, which cannot be mistaken for the 800
    // by 600 of the window.
    Sheet sheet(threeDisplays.mid(1, 1), {editor});
    sheet.model.loadSources();
    sheet.model.setSourceType(Source::window);
    // The window is offered after the load but not chosen for the user, so an explicit choice is
    // still needed.
    EXPECT_FALSE(sheet.model.configuration().has_value());

    sheet.model.setSelectedWindow(editor);
    const std::optional<RecordingConfiguration> config = sheet.model.configuration();
    ASSERT_TRUE(config.has_value());
    EXPECT_EQ(config->source.kind(), RecordingSource::Kind::window);
    EXPECT_EQ(config->source.shareableWindow(), editor);
    // "Original" follows the selected display, whatever the source.
    EXPECT_EQ(config->resolution, QSizeF(2560, 1440));
}

TEST(RecordingSetupModel, OnlyShownTitledWindowsAreOffered) {
    // Every window but the first and the last breaks one rule: the second is not on the screen,
    // the third has no width, the fourth has no title and the fifth an empty one. The remaining
    // two keep the order in which the platform listed them.
    const QList<ShareableWindow> windows = {
        {1, QStringLiteral("Terminal"), QRect(0, 0, 600, 400), true},
        {2, QStringLiteral("Hidden"), QRect(0, 0, 600, 400), false},
        {3, QStringLiteral("Sliver"), QRect(0, 0, 0, 400), true},
        {4, QString(), QRect(0, 0, 600, 400), true},
        {5, QStringLiteral(""), QRect(0, 0, 600, 400), true},
        {6, QStringLiteral("Browser"), QRect(50, 50, 900, 700), true},
    };
    Sheet sheet(threeDisplays.mid(0, 1), windows);
    sheet.model.loadSources();
    // Ends the test on a wrong count, as the two lines below use the list by index.
    ASSERT_EQ(sheet.model.availableWindows().size(), 2);
    EXPECT_EQ(sheet.model.availableWindows()[0].windowID, 1u);
    EXPECT_EQ(sheet.model.availableWindows()[1].windowID, 6u);
}

TEST(RecordingSetupModel, TheDisplayPickerShowsForTwoDisplaysUnderFullScreenOnly) {
    struct Case {
        int displays;
        Source source;
        bool shown;
    };
    // With a single display there is nothing to pick from. With three, the picker still hides
    // under the window and region sources, so both the count and the source have to fit.
    for (const Case& c : {Case{1, Source::fullScreen, false}, Case{2, Source::fullScreen, true},
                          Case{3, Source::fullScreen, true}, Case{3, Source::window, false},
                          Case{3, Source::region, false}}) {
        Sheet sheet(threeDisplays.mid(0, c.displays));
        sheet.model.loadSources();
        sheet.model.setSourceType(c.source);
        EXPECT_EQ(sheet.model.showsDisplayPicker(), c.shown)
            << c.displays << " displays, " << RecordingSetupModel::rawValue(c.source).toStdString();
    }
}

TEST(RecordingSetupModel, AChoiceSurvivesAChangeOfSource) {
    Sheet sheet(threeDisplays);
    sheet.model.loadSources();
    // The third display is chosen because the load picks the first by itself; a model that fell
    // back to its default on a change of source would be noticed.
    sheet.model.setSelectedDisplay(threeDisplays[2]);
    sheet.model.setSourceType(Source::window);
    sheet.model.setSourceType(Source::fullScreen);
    EXPECT_EQ(sheet.model.selectedDisplay(), threeDisplays[2]);
}

TEST(RecordingSetupModel, CopiedChoicesAndTheOnesThatReachNothing) {
    Sheet sheet(threeDisplays.mid(0, 1));
    sheet.model.loadSources();
    // The value can be read without a check because a full screen source always has a display to
    // record, here the loaded one.
    const RecordingConfiguration initial = *sheet.model.configuration();
    EXPECT_TRUE(initial.captureSystemAudio);
    EXPECT_FALSE(initial.captureMicAudio);
    EXPECT_EQ(initial.frameRate, 30);
    EXPECT_TRUE(initial.showCursor);
    EXPECT_FALSE(initial.highlightCursor);
    // Compared with a default configuration instead of a fixed colour, so the default can change
    // in one place without breaking this test.
    EXPECT_EQ(initial.cursorHighlightColor, RecordingConfiguration().cursorHighlightColor);

    // The webcam and the delay are the sheet's own.
    sheet.model.setShowWebcam(true);
    sheet.model.setCountdownSeconds(10);
    const RecordingConfiguration same = *sheet.model.configuration();
    EXPECT_EQ(same.source.displayID(), initial.source.displayID());
    EXPECT_EQ(same.resolution, initial.resolution);

    // Turning the cursor off keeps the highlight choice as it was.
    sheet.model.setHighlightCursor(true);
    sheet.model.setShowCursor(false);
    sheet.model.setFrameRate(60);
    sheet.model.setCaptureSystemAudio(false);
    sheet.model.setCaptureMicAudio(true);
    // Each setter above moved its value away from the initial one, so a choice that was not copied
    // into the configuration would still show the old value here.
    const RecordingConfiguration changed = *sheet.model.configuration();
    EXPECT_FALSE(changed.showCursor);
    EXPECT_TRUE(changed.highlightCursor);
    EXPECT_EQ(changed.frameRate, 60);
    EXPECT_FALSE(changed.captureSystemAudio);
    EXPECT_TRUE(changed.captureMicAudio);
}

TEST(RecordingSetupModel, RawValuesAndLabels) {
    // Turns each value into its text and back. A new value that is missing from one of the two
    // directions fails here as soon as it is added to the list.
    for (Source type : RecordingSetupModel::allSourceTypes())
        EXPECT_EQ(RecordingSetupModel::sourceTypeFromRawValue(RecordingSetupModel::rawValue(type)),
                  type);
    for (Preset preset : RecordingSetupModel::allResolutionPresets())
        EXPECT_EQ(RecordingSetupModel::resolutionPresetFromRawValue(
                      RecordingSetupModel::rawValue(preset)),
                  preset);
    // The texts are near misses, such as a different case or a space at the end. Each is tried on
    // both functions, which have to answer with nothing instead of choosing a default.
    for (const char* unknown : {"full screen", "region ", "", "1080P", "original"}) {
        EXPECT_FALSE(RecordingSetupModel::sourceTypeFromRawValue(unknown).has_value()) << unknown;
        EXPECT_FALSE(RecordingSetupModel::resolutionPresetFromRawValue(unknown).has_value())
            << unknown;
    }
    // The label counts from 1, so index 2 becomes "Display 3", and the display's own id of 9 does
    // not appear. The size comes from the frame and not from the doubled pixels, and is written
    // without a thousands separator.
    EXPECT_EQ(RecordingSetupModel::displayLabel(2, display(9, QRect(0, 0, 12800, 1440))),
              QStringLiteral("Display 3 (12800x1440)"));
    // The load already leaves out windows without a title, but the label still has a text for one
    // that reaches it another way.
    EXPECT_EQ(RecordingSetupModel::windowLabel({1, QString(), QRect(0, 0, 5, 5), true}),
              QStringLiteral("Untitled"));
}
