/*
 * Exercises the video editor model without real media: factories hand it fake assets and players,
 * which the tests keep in order to inspect or drive them. Loading creates the asset at once and
 * finishes later through the event loop, where the player appears and the loaded signal arrives.
 * Tests that need a player therefore wait for that signal first. Split and segment tables use a
 * model with no movie and set its trim range directly.
 */
#include "ViewModels/VideoEditorViewModel.h"

#include "Platform/MediaAsset/FakeMediaAsset.h"
#include "Platform/MediaPlayer/FakeMediaPlayer.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// A view model over fakes that remembers the assets and players it made.
struct Editor {
    // Read each time an asset is made, and empty for a movie whose duration cannot be read.
    std::optional<double> duration = 10.0;
    std::vector<std::shared_ptr<FakeMediaAsset>> assets;
    std::vector<std::shared_ptr<FakeMediaPlayer>> players;
    // Declared last and so destroyed first, while the lists its factories write to still exist.
    std::unique_ptr<VideoEditorViewModel> model;

    Editor() { make(); }
    explicit Editor(std::optional<double> d)
        : duration(d) {
        make();
    }

    // Both factories capture this object's address, so an Editor must stay where it was built. The
    // lists share ownership of what they hand out, which lets a test look at an asset or player
    // after the model has let go of it.
    void make() {
        model = std::make_unique<VideoEditorViewModel>(
            [this](const QString& path) {
                assets.push_back(std::make_shared<FakeMediaAsset>(path, duration));
                return assets.back();
            },
            [this](const QString&) {
                players.push_back(std::make_shared<FakeMediaPlayer>());
                return players.back();
            });
    }

    // Returns false if the signal has not come within ten seconds. The spy is local, so a second
    // load waits for its own signal and not for the first one's.
    bool load(const QString& path = QStringLiteral("/movies/a.mp4")) {
        QSignalSpy loaded(model.get(), &VideoEditorViewModel::videoLoaded);
        model->loadVideo(path);
        return loaded.wait(10000);
    }
};

// The second call delivers events that were posted while the first was handling its own.
void drainEvents() {
    QCoreApplication::processEvents();
    QCoreApplication::sendPostedEvents();
}

struct SplitCase {
    const char* name;
    QList<double> splitsBefore;
    double playhead;
    QList<double> splitsAfter;
};

void PrintTo(const SplitCase& c, std::ostream* os) {
    *os << c.name;
}

class SplitAtPlayhead : public ::testing::TestWithParam<SplitCase> {};

struct DeleteCase {
    const char* name;
    QList<double> splits;
    QList<TimeRange> deletedBefore;
    double time;
    QList<TimeRange> deletedAfter;
};

void PrintTo(const DeleteCase& c, std::ostream* os) {
    *os << c.name;
}

class DeleteSegment : public ::testing::TestWithParam<DeleteCase> {};

} // namespace

// The trim range is open for splits: a playhead on 0 or 10 adds nothing, and neither does one
// outside or on an existing split. A new split goes to its sorted place, so 2 added to {4} gives
// {2, 4}.
TEST_P(SplitAtPlayhead, AddsOnlyNewPointsInsideTheTrimRange) {
    const SplitCase& c = GetParam();
    VideoEditorViewModel model;
    model.setTrimStart(0);
    model.setTrimEnd(10);
    model.setSplits(c.splitsBefore);
    model.setPlayheadPosition(c.playhead);
    // Created after the setup, so the setters' own notifications do not count. A call that leaves
    // the list as it was must stay silent.
    QSignalSpy changed(&model, &VideoEditorViewModel::splitsChanged);
    model.splitAtPlayhead();
    EXPECT_EQ(model.splits(), c.splitsAfter);
    EXPECT_EQ(changed.count(), c.splitsAfter == c.splitsBefore ? 0 : 1);
}

// The case name becomes part of the test name, where GoogleTest accepts letters, digits and
// underscores but no spaces.
INSTANTIATE_TEST_SUITE_P(Table, SplitAtPlayhead,
                         ::testing::Values(SplitCase{"atTrimStart", {}, 0, {}},
                                           SplitCase{"atTrimEnd", {}, 10, {}},
                                           SplitCase{"inside", {}, 4, {4}},
                                           SplitCase{"again", {4}, 4, {4}},
                                           SplitCase{"keptSorted", {4}, 2, {2, 4}},
                                           SplitCase{"beforeTrimStart", {}, -1, {}},
                                           SplitCase{"afterTrimEnd", {}, 11, {}}),
                         [](const auto& info) { return std::string(info.param.name); });

// Trim range and splits together cut the movie into segments: 0 to 10 with splits 2 and 4 gives
// 0-2, 2-4 and 4-10. The one holding the time is added to the deleted list, unless it is there
// already.
TEST_P(DeleteSegment, MarksTheSegmentThatHoldsTheTime) {
    const DeleteCase& c = GetParam();
    VideoEditorViewModel model;
    model.setTrimStart(0);
    model.setTrimEnd(10);
    model.setSplits(c.splits);
    model.setDeletedSegments(c.deletedBefore);
    QSignalSpy changed(&model, &VideoEditorViewModel::deletedSegmentsChanged);
    model.deleteSegment(c.time);
    EXPECT_EQ(model.deletedSegments(), c.deletedAfter);
    EXPECT_EQ(changed.count(), c.deletedAfter == c.deletedBefore ? 0 : 1);
}

// Time 4 lies on a split and belongs to 2-4, which is already deleted, so nothing changes. Time
// 4.5 falls in 4-10. Without splits the start 0 counts as inside the whole range. Splits given as
// {4, 2} still yield 2-4, so the segments do not depend on the order of the list.
INSTANTIATE_TEST_SUITE_P(
    Table, DeleteSegment,
    ::testing::Values(DeleteCase{"inner", {2, 4}, {}, 3, {{2, 4}}},
                      DeleteCase{"onASplitTakesTheSegmentBefore", {2, 4}, {{2, 4}}, 4, {{2, 4}}},
                      DeleteCase{"last", {2, 4}, {{2, 4}}, 4.5, {{2, 4}, {4, 10}}},
                      DeleteCase{"afterTheEnd", {2, 4}, {}, 11, {}},
                      DeleteCase{"beforeTheStart", {2, 4}, {}, -1, {}},
                      DeleteCase{"noSplits", {}, {}, 0, {{0, 10}}},
                      DeleteCase{"unsortedSplits", {4, 2}, {}, 3, {{2, 4}}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(VideoEditorViewModel, SeekMovesThePlayheadAtOnceWithoutClamping) {
    // A new editor for each time keeps the player's list of seeks at a single entry. The -3 must
    // reach the player unchanged.
    for (double t : {5.0, -3.0}) {
        Editor editor;
        ASSERT_TRUE(editor.load());
        editor.model->seek(t);
        EXPECT_EQ(editor.model->playheadPosition(), t);
        EXPECT_EQ(editor.players.back()->seeks, QList<double>{t});
    }
}

// A default-constructed model has no player until a movie is loaded, yet its playing flag and
// playhead must follow the calls.
TEST(VideoEditorViewModel, WithoutAPlayerOnlyTheFlagsChange) {
    VideoEditorViewModel model;
    model.play();
    EXPECT_TRUE(model.isPlaying());
    model.seek(7);
    EXPECT_EQ(model.playheadPosition(), 7);
    model.pause();
    EXPECT_FALSE(model.isPlaying());
    EXPECT_FALSE(model.hasPlayer());
}

TEST(VideoEditorViewModel, PlayAndPauseDriveThePlayer) {
    Editor editor;
    ASSERT_TRUE(editor.load());
    editor.model->play();
    EXPECT_TRUE(editor.players.back()->playing);
    EXPECT_TRUE(editor.model->isPlaying());
    editor.model->pause();
    EXPECT_FALSE(editor.players.back()->playing);
    EXPECT_FALSE(editor.model->isPlaying());
}

namespace {

struct DurationCase {
    const char* name;
    std::optional<double> loaded;
    double shown;
};

void PrintTo(const DurationCase& c, std::ostream* os) {
    *os << c.name;
}

class LoadedDuration : public ::testing::TestWithParam<DurationCase> {};

} // namespace

// The loaded signal comes and a player is made even if the duration is unusable. Duration and trim
// end are then 0, and the player still gets its one time observer, at an interval of 0.1.
TEST_P(LoadedDuration, BecomesTheTrimEndAndStillGivesAPlayer) {
    const DurationCase& c = GetParam();
    Editor editor(c.loaded);
    ASSERT_TRUE(editor.load());
    EXPECT_EQ(editor.model->duration(), c.shown);
    EXPECT_EQ(editor.model->trimEnd(), c.shown);
    EXPECT_TRUE(editor.model->hasAsset());
    EXPECT_TRUE(editor.model->hasPlayer());
    ASSERT_EQ(editor.players.size(), 1u);
    EXPECT_EQ(editor.players[0]->timeObserverCount(), 1);
    EXPECT_EQ(editor.players[0]->observerIntervals, QList<double>{0.1});
}

// NaN and infinity are turned into 0 like a missing duration. NaN in particular would not even
// equal itself in the comparisons.
INSTANTIATE_TEST_SUITE_P(
    Table, LoadedDuration,
    ::testing::Values(DurationCase{"tenSeconds", 10.0, 10.0},
                      DurationCase{"unreadable", std::nullopt, 0.0},
                      DurationCase{"notANumber", std::numeric_limits<double>::quiet_NaN(), 0.0},
                      DurationCase{"infinite", std::numeric_limits<double>::infinity(), 0.0}),
    [](const auto& info) { return std::string(info.param.name); });

// Ten seconds in twenty steps gives 0, 0.5 and so on up to 9.5, so the end itself is not
// requested. Multiples of 0.5 are exact in binary, which makes an exact list comparison possible.
TEST(VideoEditorViewModel, ThumbnailsAreAskedForAtTwentiethsOfTheDuration) {
    Editor editor;
    ASSERT_TRUE(editor.load());
    QList<double> expected;
    for (int i = 0; i < 20; ++i)
        expected.append(0.5 * i);
    EXPECT_EQ(editor.assets.back()->requestedTimes(), expected);
    ASSERT_EQ(editor.model->thumbnails().size(), 20);
    for (const QImage& image : editor.model->thumbnails())
        EXPECT_EQ(image.size(), QSize(120, 68));
}

TEST(VideoEditorViewModel, AnEmptyMovieAsksForTheFirstFrameEveryTime) {
    EXPECT_EQ(VideoEditorViewModel::thumbnailTimes(0), QList<double>(20, 0.0));
}

TEST(VideoEditorViewModel, FramesThatFailAreLeftOut) {
    Editor editor;
    editor.model->loadVideo(QStringLiteral("/movies/a.mp4"));
    // The asset exists as soon as loadVideo returns, and its frames must be marked before the
    // event loop runs. That is why this test does not use the editor's own load helper. Both times
    // are among those requested (4.5 is 9 x 0.5), which leaves 18 of 20 thumbnails.
    editor.assets.back()->failFramesAt({0.0, 4.5});
    QSignalSpy loaded(editor.model.get(), &VideoEditorViewModel::videoLoaded);
    ASSERT_TRUE(loaded.wait(10000));
    EXPECT_EQ(editor.model->thumbnails().size(), 18);
}

TEST(VideoEditorViewModel, ObserverTicksMoveThePlayhead) {
    Editor editor;
    ASSERT_TRUE(editor.load());
    QSignalSpy moved(editor.model.get(), &VideoEditorViewModel::playheadPositionChanged);
    // The tick only queues the new position. The playhead still reads 0 on the next line and moves
    // once the event loop runs.
    editor.players.back()->tick(2.5);
    EXPECT_EQ(editor.model->playheadPosition(), 0.0);
    ASSERT_TRUE(moved.wait(1000));
    EXPECT_EQ(editor.model->playheadPosition(), 2.5);
}

TEST(VideoEditorViewModel, LoadingASecondMovieRemovesTheFirstObserver) {
    Editor editor;
    ASSERT_TRUE(editor.load(QStringLiteral("/movies/a.mp4")));
    ASSERT_TRUE(editor.load(QStringLiteral("/movies/b.mp4")));
    ASSERT_EQ(editor.players.size(), 2u);
    // The editor's list keeps the first player alive, so its observer count can still be read
    // after the model has switched to the second.
    EXPECT_EQ(editor.players[0]->timeObserverCount(), 0);
    EXPECT_EQ(editor.players[1]->timeObserverCount(), 1);
    EXPECT_EQ(editor.model->asset()->path(), QStringLiteral("/movies/b.mp4"));
}

TEST(VideoEditorViewModel, TeardownRemovesTheObserverAndLateTicksDoNothing) {
    Editor editor;
    ASSERT_TRUE(editor.load());
    // Shares ownership, so the player outlives the model and can tick once more after it is gone.
    std::shared_ptr<FakeMediaPlayer> player = editor.players.back();
    // A tick whose playhead update is still queued when the model goes away.
    player->tick(1.0);
    editor.model.reset();
    EXPECT_EQ(player->timeObserverCount(), 0);
    // Gives the queued update its chance to run. It must not touch the destroyed model, and
    // neither must the second tick. There is nothing to compare here: the test passes if neither
    // does harm.
    drainEvents();
    player->tick(2.0);
    drainEvents();
}

TEST(VideoEditorViewModel, AModelDestroyedWhileLoadingIgnoresTheResult) {
    Editor editor;
    editor.model->loadVideo(QStringLiteral("/movies/a.mp4"));
    editor.model.reset();
    // Leaves about 100 ms for the loading work to end and report back. A player made in that time
    // would show that the load carried on after the model was gone.
    for (int i = 0; i < 20; ++i) {
        drainEvents();
        QThread::msleep(5);
    }
    EXPECT_TRUE(editor.players.empty());
}
