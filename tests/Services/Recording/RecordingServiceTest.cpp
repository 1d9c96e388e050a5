/*
 * Checks a recorder's life cycle against the fake backend: what a start creates, what makes it
 * fail, how pausing, stopping, a stream's end and destruction leave the service and its movie, and
 * how elapsed time is counted. The table-driven suites run one body per case and name it from the
 * case's description. Where frame counts must be exact, the test hands the frames over itself;
 * elsewhere the stream generates them. Finished movies are decoded again with probeMovie. Tests
 * that count files need a temporary folder without earlier recordings.
 */
#include "MovieProbe.h"
#include "Platform/ScreenCapture/ScreenCaptureError.h"
#include "RecorderFixture.h"
#include "Services/Capture/CaptureError.h"
#include "Services/ErrorDescription.h"

#include <QDir>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <cmath>
#include <limits>

// The first fields describe the request, the later ones the stream that must result from it.
struct WiringCase {
    const char* what;
    RecordingSource source;
    int frameRate;
    bool systemAudio;
    // Empties the backend's display list before the start, which proves that the source does not
    // depend on one.
    bool withoutDisplays;
    // What the stream must be made with.
    std::optional<uint32_t> display;
    // Whether the filter must hold a window. In the window case `display` is empty, so the filter
    // must name no display at all.
    bool window;
    std::optional<QRectF> sourceRect;
    // One second divided by the frame rate, in whole microseconds rounded down: 1,000,000 / 60
    // gives 16666 and 1,000,000 / 24 gives 41666.
    MediaTime interval;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the description instead
// of the bytes of the struct.
void PrintTo(const WiringCase& c, std::ostream* os) {
    *os << c.what;
}

class RecorderWiring : public ::testing::TestWithParam<WiringCase> {};

TEST_P(RecorderWiring, MakesTheStreamAndWriterTheConfigurationAsksFor) {
    const WiringCase c = GetParam();
    RecorderFixture f;
    if (c.withoutDisplays)
        f.backend->setDisplays({});
    const RecordingConfiguration config =
        RecorderFixture::configuration(c.source, {320, 180}, c.frameRate, c.systemAudio);
    // An empty description means that the start succeeded. Comparing text rather than testing the
    // pointer puts the actual error into the failure message.
    ASSERT_EQ(plainErrorDescription(f.start(config)), QString()) << c.what;
    EXPECT_EQ(f.service->state(), RecordingState::recording);

    const auto record = f.lastRecord();
    ASSERT_TRUE(record);
    const StreamConfiguration& stream = record->configuration;
    EXPECT_EQ(stream.size, QSize(320, 180)) << c.what;
    EXPECT_EQ(stream.minimumFrameInterval, c.interval) << c.what;
    EXPECT_TRUE(stream.showsCursor);
    EXPECT_EQ(stream.capturesAudio, c.systemAudio) << c.what;
    EXPECT_EQ(stream.sourceRect, c.sourceRect) << c.what;
    // A missing display is turned into nullopt, so one comparison covers both a wrong display and
    // one that should not be there.
    EXPECT_EQ(record->filter.display ? std::optional(record->filter.display->displayID)
                                     : std::nullopt,
              c.display)
        << c.what;
    EXPECT_EQ(record->filter.window.has_value(), c.window) << c.what;
    // Lists compare in order, so the screen output has to be added before the audio output.
    const QList<StreamOutputType> outputs =
        c.systemAudio ? QList{StreamOutputType::screen, StreamOutputType::audio}
                      : QList{StreamOutputType::screen};
    EXPECT_EQ(record->outputTypes, outputs) << c.what;
    EXPECT_EQ(f.service->hasAudioInput(), c.systemAudio) << c.what;
    EXPECT_TRUE(record->started);

    const QString path = f.service->outputURL().toLocalFile();
    EXPECT_EQ(QFileInfo(path).absolutePath(), QDir(QDir::tempPath()).absolutePath());
    // The name ends in an upper-case UUID: groups of 8, 4, 4, 4 and 12 hexadecimal digits.
    EXPECT_TRUE(QFileInfo(path).fileName().contains(QRegularExpression(
        QStringLiteral("^Lumeran_Recording_[0-9A-F]{8}(-[0-9A-F]{4}){3}-[0-9A-F]{12}\\.mp4$"))))
        << path.toStdString();
    // These streams deliver nothing by themselves, so the file must already be there from the
    // start, before any frame.
    EXPECT_TRUE(QFileInfo::exists(path));
}

// Display 99 matches neither of the fixture's displays, 1 and 2, and must end up on 1. The region
// is expected back unchanged as the source rectangle, even though the output size is 320x180.
INSTANTIATE_TEST_SUITE_P(
    Sources, RecorderWiring,
    ::testing::Values(
        WiringCase{"full screen of the second display",
                   RecordingSource::fullScreen(RecorderFixture::secondDisplay), 30, false, false,
                   RecorderFixture::secondDisplay, false, std::nullopt, MediaTime(33333)},
        WiringCase{"an unknown display falls back to the first", RecordingSource::fullScreen(99),
                   60, false, false, RecorderFixture::firstDisplay, false, std::nullopt,
                   MediaTime(16666)},
        WiringCase{"a region sets the source rectangle",
                   RecordingSource::region({10, 20, 300, 200}, RecorderFixture::secondDisplay), 30,
                   false, false, RecorderFixture::secondDisplay, false, QRectF(10, 20, 300, 200),
                   MediaTime(33333)},
        WiringCase{"a window needs no display", RecordingSource::window(RecorderFixture::window()),
                   24, false, true, std::nullopt, true, std::nullopt, MediaTime(41666)},
        WiringCase{"system audio adds the audio output",
                   RecordingSource::fullScreen(RecorderFixture::firstDisplay), 30, true, false,
                   RecorderFixture::firstDisplay, false, std::nullopt, MediaTime(33333)}),
    [](const auto& info) { return caseName(info.param.what); });

// The second request differs from the first in display, size, frame rate and audio, so taking over
// any part of it could be noticed.
TEST(RecordingService, ASecondStartWhileRecordingOrPausedChangesNothing) {
    RecorderFixture f;
    const auto first = RecorderFixture::configuration(RecordingSource::fullScreen(1));
    ASSERT_EQ(plainErrorDescription(f.start(first)), QString());
    const QUrl url = f.service->outputURL();
    // Both passes use the same recording: the first asks while it runs, the second after it has
    // been paused.
    for (bool paused : {false, true}) {
        if (paused)
            f.service->pauseRecording();
        // Created after the pause, so it counts just the signals that the second start causes.
        QSignalSpy configurationChanges(f.service.get(), &RecordingService::configurationChanged);
        auto second =
            RecorderFixture::configuration(RecordingSource::fullScreen(2), {128, 96}, 60, true);
        EXPECT_EQ(plainErrorDescription(f.start(second)), QString());
        EXPECT_EQ(f.service->state(), paused ? RecordingState::paused : RecordingState::recording);
        EXPECT_EQ(configurationChanges.count(), 0);
        EXPECT_EQ(f.service->configuration()->frameRate, 30);
        EXPECT_EQ(f.service->outputURL(), url);
        EXPECT_EQ(f.backend->streamRecords().size(), 1);
    }
    EXPECT_EQ(recordingFiles().size(), 1);
}

// With holdsStart the stream's start stays open until completeStart, which leaves the service
// starting but still idle for as long as the test needs.
TEST(RecordingService, AStartWhileAnotherStartWaitsReturnsAtOnce) {
    auto options = RecorderFixture::manualStreams();
    options.holdsStart = true;
    RecorderFixture f(options);
    bool firstDone = false;
    // Called directly, because the fixture's start would wait for a completion that is being held
    // back.
    f.service->startRecording(RecorderFixture::configuration(RecordingSource::fullScreen(1)),
                              nullptr, [&](std::exception_ptr) { firstDone = true; });
    EXPECT_TRUE(f.service->isStarting());
    // The second start completes without an error while the first is still waiting, so a caller
    // cannot take its completion as a sign that recording has begun.
    EXPECT_EQ(plainErrorDescription(
                  f.start(RecorderFixture::configuration(RecordingSource::fullScreen(2)))),
              QString());
    EXPECT_FALSE(firstDone);
    EXPECT_EQ(f.service->state(), RecordingState::idle);
    EXPECT_EQ(f.backend->streamRecords().size(), 1);
    // The waiting request's configuration stays in place: display 1, not 2.
    EXPECT_EQ(f.service->configuration()->source.displayID(), 1u);

    f.stream()->completeStart();
    ASSERT_TRUE(QTest::qWaitFor([&] { return firstDone; }, 5000));
    EXPECT_EQ(f.service->state(), RecordingState::recording);
}

struct RefusedCase {
    const char* what;
    QSizeF resolution;
    int frameRate;
};

void PrintTo(const RefusedCase& c, std::ostream* os) {
    *os << c.what;
}

class RecorderRefuses : public ::testing::TestWithParam<RefusedCase> {};

// A refusal must come before any side effect: no configuration kept, no output URL, no stream
// asked for and no file in the temporary folder.
TEST_P(RecorderRefuses, ABadConfigurationBeforeCreatingAnything) {
    const RefusedCase c = GetParam();
    RecorderFixture f;
    const QString error = plainErrorDescription(f.start(
        RecorderFixture::configuration(RecordingSource::fullScreen(1), c.resolution, c.frameRate)));
    // Matches up to the opening quote, which fixes the kind of error and leaves the wording of the
    // message free.
    EXPECT_TRUE(error.startsWith(QStringLiteral("captureFailure(\"")))
        << c.what << ": " << error.toStdString();
    EXPECT_EQ(f.service->state(), RecordingState::idle);
    EXPECT_FALSE(f.service->configuration().has_value()) << c.what;
    EXPECT_TRUE(f.service->outputURL().isEmpty()) << c.what;
    EXPECT_TRUE(f.backend->streamRecords().isEmpty()) << c.what;
    EXPECT_TRUE(recordingFiles().isEmpty()) << c.what;
}

// NaN fails every ordered comparison, so a plain test for width <= 0 would let it through.
// Infinity and 1e300 have no integer value to convert to. 1.9 is positive, but rounded down to an
// even number it becomes 0.
INSTANTIATE_TEST_SUITE_P(
    Configurations, RecorderRefuses,
    ::testing::Values(RefusedCase{"frame rate zero", {64, 48}, 0},
                      RefusedCase{"negative frame rate", {64, 48}, -30},
                      RefusedCase{"zero width", {0, 48}, 30},
                      RefusedCase{"negative height", {64, -48}, 30},
                      RefusedCase{"not a number", {std::nan(""), 48}, 30},
                      RefusedCase{"infinite", {64, std::numeric_limits<double>::infinity()}, 30},
                      RefusedCase{"beyond any integer", {1e300, 48}, 30},
                      RefusedCase{"below two pixels once even", {1.9, 48}, 30}),
    [](const auto& info) { return caseName(info.param.what); });

// 97.8 x 61.2 becomes 96 x 60: the fraction goes first, then the odd pixel. The size is checked
// twice, in the stream's configuration and in the decoded movie, since the two must agree.
TEST(RecordingService, OddSizesAreRoundedDownToEven) {
    RecorderFixture f(RecorderFixture::generatedStreams());
    ASSERT_EQ(plainErrorDescription(f.start(RecorderFixture::configuration(
                  RecordingSource::fullScreen(1), {97.8, 61.2}, 30))),
              QString());
    EXPECT_EQ(f.lastRecord()->configuration.size, QSize(96, 60));
    // Gives the generating stream time to deliver frames, so that the movie has something to
    // decode.
    QTest::qWait(300);
    const QUrl url = f.service->stopRecording();
    const MovieProbe probe = probeMovie(url.toLocalFile());
    EXPECT_EQ(probe.width, 96);
    EXPECT_EQ(probe.height, 60);
    EXPECT_FALSE(probe.frameTimes.empty());
}

struct FailureCase {
    const char* what;
    // Breaks the fixture; returns what repairs it.
    std::function<std::function<void()>(RecorderFixture&)> breakIt;
    // The beginning of the expected description; a case may leave the rest of the message open.
    QString error;
};

void PrintTo(const FailureCase& c, std::ostream* os) {
    *os << c.what;
}

class RecorderStartFails : public ::testing::TestWithParam<FailureCase> {};

// Breaks one thing, expects the start to fail with nothing left behind, repairs it and starts
// again on the same service with the same configuration. The second start shows that no leftover
// state blocks the recorder.
TEST_P(RecorderStartFails, LeavesIdleWithoutAFileAndTheNextStartWorks) {
    const FailureCase c = GetParam();
    RecorderFixture f;
    const std::function<void()> repair = c.breakIt(f);
    const auto config = RecorderFixture::configuration(RecordingSource::fullScreen(1));
    const QString error = plainErrorDescription(f.start(config));
    EXPECT_TRUE(error.startsWith(c.error)) << c.what << ": " << error.toStdString();
    EXPECT_EQ(f.service->state(), RecordingState::idle) << c.what;
    EXPECT_FALSE(f.service->isStarting());
    EXPECT_FALSE(f.service->hasWriter()) << c.what;
    EXPECT_FALSE(f.service->hasStream()) << c.what;
    EXPECT_EQ(f.service->streamDelegate(), nullptr) << c.what;
    EXPECT_FALSE(f.service->isTimerRunning());
    // The records outlive their streams, so `alive` can show that a refused stream was really
    // destroyed and not just forgotten. With no display the list may be empty.
    for (const auto& record : f.backend->streamRecords())
        EXPECT_FALSE(record->alive) << c.what;

    // The repair has to come before the files are counted: the writer case points TMPDIR at a
    // plain file, and recordingFiles looks in the folder that TMPDIR names.
    repair();
    EXPECT_TRUE(recordingFiles().isEmpty()) << c.what;
    EXPECT_EQ(plainErrorDescription(f.start(config)), QString()) << c.what;
    EXPECT_EQ(f.service->state(), RecordingState::recording) << c.what;
    EXPECT_EQ(recordingFiles().size(), 1) << c.what;
}

INSTANTIATE_TEST_SUITE_P(
    Failures, RecorderStartFails,
    ::testing::Values(
        FailureCase{"no display",
                    [](RecorderFixture& f) {
                        f.backend->setDisplays({});
                        // The repair refers to the fixture, which is declared before it in the
                        // test body and therefore outlives it.
                        return std::function<void()>([&f] {
                            f.backend->setDisplays({{1, QRect(0, 0, 800, 600), {800, 600}, true}});
                        });
                    },
                    QStringLiteral("noDisplayFound")},
        FailureCase{"the stream refuses an output",
                    [](RecorderFixture& f) {
                        auto options = RecorderFixture::manualStreams();
                        options.addOutputError = QStringLiteral("No output here");
                        // Replaces the whole set of options before the start, so the stream made
                        // by that start is the one that fails.
                        f.backend->setStreamOptions(options);
                        return std::function<void()>([&f] {
                            f.backend->setStreamOptions(RecorderFixture::manualStreams());
                        });
                    },
                    QStringLiteral("No output here")},
        FailureCase{"the capture does not start",
                    [](RecorderFixture& f) {
                        auto options = RecorderFixture::manualStreams();
                        options.startError = QStringLiteral("The display refused");
                        f.backend->setStreamOptions(options);
                        return std::function<void()>([&f] {
                            f.backend->setStreamOptions(RecorderFixture::manualStreams());
                        });
                    },
                    QStringLiteral("The display refused")},
        FailureCase{"the writer cannot start writing",
                    [](RecorderFixture&) {
                        // A temporary "folder" that is a file: even root cannot create in it.
                        const QByteArray folder = qgetenv("TMPDIR");
                        QFile file(QString::fromLocal8Bit(folder) + QStringLiteral("/plain"));
                        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
                        // The environment belongs to the whole process, so the old value must be
                        // put back or later recordings in this run would fail as well. The repair
                        // holds `folder` by value because the local is gone by the time it runs.
                        qputenv("TMPDIR", folder + "/plain");
                        return std::function<void()>([folder] { qputenv("TMPDIR", folder); });
                    },
                    QStringLiteral("captureFailure(\"The movie could not be written: ")}),
    [](const auto& info) { return caseName(info.param.what); });

// Stopping reports its error by throwing, unlike a start, which passes it to the completion. An
// exception of another type is not caught here and fails the test.
TEST(RecordingService, StopFromIdleThrowsNotRecording) {
    RecorderFixture f;
    try {
        f.service->stopRecording();
        FAIL() << "no error";
    } catch (const CaptureError& error) {
        EXPECT_EQ(error.textualForm(), QStringLiteral("captureFailure(\"Not recording\")"));
    }
}

class RecorderStops : public ::testing::TestWithParam<bool> {};

// The parameter is true for a stop from the paused state. Both states must give a complete movie
// and the same idle service.
TEST_P(RecorderStops, FinishesAPlayableMovieAndReturnsToIdle) {
    const bool paused = GetParam();
    RecorderFixture f(RecorderFixture::generatedStreams());
    ASSERT_EQ(plainErrorDescription(
                  f.start(RecorderFixture::configuration(RecordingSource::fullScreen(1)))),
              QString());
    QTest::qWait(500);
    if (paused)
        f.service->pauseRecording();
    const QUrl url = f.service->stopRecording();
    // The URL stays readable after the stop, until another start replaces it.
    EXPECT_EQ(url, f.service->outputURL());
    EXPECT_EQ(f.service->state(), RecordingState::idle);
    EXPECT_FALSE(f.service->hasStream());
    EXPECT_FALSE(f.service->hasWriter());
    EXPECT_FALSE(f.service->isTimerRunning());
    EXPECT_TRUE(f.lastRecord()->stopped);
    const MovieProbe probe = probeMovie(url.toLocalFile());
    EXPECT_EQ(probe.videoCodec, QStringLiteral("h264"));
    // Half a second at 30 frames a second is about 15 frames; asking for 5 leaves room for a slow
    // machine.
    EXPECT_GE(probe.frameTimes.size(), 5u);
    // The writer was finished normally: the container states the track's duration.
    EXPECT_GT(probe.videoDuration, 0.2);

    // And the next recording starts afresh.
    ASSERT_EQ(plainErrorDescription(
                  f.start(RecorderFixture::configuration(RecordingSource::fullScreen(1)))),
              QString());
    // A new URL means that the second recording cannot overwrite the finished movie.
    EXPECT_NE(f.service->outputURL(), url);
}

INSTANTIATE_TEST_SUITE_P(States, RecorderStops, ::testing::Bool(), [](const auto& info) {
    return std::string(info.param ? "fromPaused" : "fromRecording");
});

// When the stream ends by itself, no caller is waiting for a result, so the service must finish
// the movie, signal recordingEnded once and report the reason on stderr.
TEST(RecordingService, AStreamThatEndsFinishesTheMovieWithOneLine) {
    RecorderFixture f;
    ASSERT_EQ(plainErrorDescription(
                  f.start(RecorderFixture::configuration(RecordingSource::fullScreen(1)))),
              QString());
    f.deliverFrames(10);
    QSignalSpy ended(f.service.get(), &RecordingService::recordingEnded);
    testing::internal::CaptureStderr();
    // FFmpeg logs to stderr by default, and its lines would add to the single one counted below.
    // The level applies to the whole process.
    av_log_set_level(AV_LOG_QUIET);
    f.stream()->end(QStringLiteral("The display is no longer connected"));
    // Kept in a variable and asserted after stderr is released: a failing ASSERT returns at once
    // and would leave the capture open.
    const bool idle =
        QTest::qWaitFor([&] { return f.service->state() == RecordingState::idle; }, 5000);
    const QString err = QString::fromStdString(testing::internal::GetCapturedStderr());
    ASSERT_TRUE(idle);
    EXPECT_EQ(err.count(QLatin1Char('\n')), 1) << err.toStdString();
    EXPECT_TRUE(err.startsWith(QStringLiteral(
        "The recording stopped: The display is no longer connected; the movie is at ")))
        << err.toStdString();
    EXPECT_EQ(ended.count(), 1);
    EXPECT_FALSE(f.service->hasStream());
    // All ten delivered frames are in the movie, so ending the stream loses none that were already
    // handled.
    EXPECT_EQ(probeMovie(f.service->outputURL().toLocalFile()).frameTimes.size(), 10u);
}

// The order matters: a recording with audio comes first, so an audio input left over from it would
// show up in the second one on the same service.
TEST(RecordingService, WithoutSystemAudioTheAudioInputIsCleared) {
    RecorderFixture f;
    ASSERT_EQ(plainErrorDescription(f.start(RecorderFixture::configuration(
                  RecordingSource::fullScreen(1), {64, 48}, 30, true))),
              QString());
    EXPECT_TRUE(f.service->hasAudioInput());
    f.service->stopRecording();
    ASSERT_EQ(plainErrorDescription(f.start(RecorderFixture::configuration(
                  RecordingSource::fullScreen(1), {64, 48}, 30, false))),
              QString());
    EXPECT_FALSE(f.service->hasAudioInput());
    EXPECT_FALSE(f.service->streamDelegate()->appendsAudio());
}

// Of the 3 + 4 + 2 frames delivered, the four sent during the pause are dropped, which leaves 5.
// Numbering continues through the pause, so the first frame after it is stamped 7 * 33 = 231 ms,
// leaving a gap in the timeline.
TEST(RecordingService, PausingDropsBuffersUntilResumed) {
    RecorderFixture f;
    ASSERT_EQ(plainErrorDescription(
                  f.start(RecorderFixture::configuration(RecordingSource::fullScreen(1)))),
              QString());
    f.deliverFrames(3);
    f.service->pauseRecording();
    EXPECT_TRUE(f.service->streamDelegate()->isPaused());
    f.deliverFrames(4);
    f.service->resumeRecording();
    EXPECT_FALSE(f.service->streamDelegate()->isPaused());
    f.deliverFrames(2);
    const QUrl url = f.service->stopRecording();
    EXPECT_EQ(probeMovie(url.toLocalFile()).frameTimes.size(), 5u);
}

// Steps of the one-second counter and what elapsedTime reads after each.
TEST(RecordingService, ElapsedTimeCountsFullSecondsWhileRecording) {
    RecorderFixture f;
    struct Step {
        const char* what;
        std::function<void()> act;
        double elapsed;
        // A running total of elapsedTimeChanged signals since the test began, not the number for
        // this step.
        int ticksNotified;
    };
    QSignalSpy ticks(f.service.get(), &RecordingService::elapsedTimeChanged);
    const auto tick = [&] { f.ticker->tick(); };
    const auto start = [&] {
        EXPECT_EQ(plainErrorDescription(
                      f.start(RecorderFixture::configuration(RecordingSource::fullScreen(1)))),
                  QString());
    };
    // The steps build on each other and must keep this order. Ticks while paused or stopped change
    // nothing, and the stop leaves 5 readable. The first start sends no signal because the time is
    // already 0; the later one goes from 5 to 0 and sends the sixth. A resume that hooked up the
    // ticker twice would count 2 for one tick.
    const std::vector<Step> steps = {
        {"a start", start, 0, 0},
        {"one tick", tick, 1, 1},
        {"two more", [&] { tick(), tick(); }, 3, 3},
        {"pause stops the ticker", [&] { f.service->pauseRecording(), tick(); }, 3, 3},
        {"a resume restarts it once", [&] { f.service->resumeRecording(), tick(); }, 4, 4},
        {"pause and resume again count once",
         [&] { f.service->pauseRecording(), f.service->resumeRecording(), tick(); }, 5, 5},
        {"stop stops it", [&] { f.service->stopRecording(), tick(); }, 5, 5},
        {"a new start resets to zero", start, 0, 6},
        {"and counts again", tick, 1, 7},
    };
    for (const Step& step : steps) {
        step.act();
        EXPECT_EQ(f.service->elapsedTime(), step.elapsed) << step.what;
        EXPECT_EQ(ticks.count(), step.ticksNotified) << step.what;
        // Checked after every step: the timer runs exactly when the state is recording, so not
        // while paused or idle.
        EXPECT_EQ(f.service->isTimerRunning(), f.service->state() == RecordingState::recording)
            << step.what;
    }
}

// The inner scope destroys the service without a stop, and the movie is read afterwards. The path
// is copied out first because the service is gone by then.
TEST(RecordingService, ARecorderDestroyedWhileRecordingKeepsTheMovie) {
    QString path;
    {
        RecorderFixture f;
        ASSERT_EQ(plainErrorDescription(
                      f.start(RecorderFixture::configuration(RecordingSource::fullScreen(1)))),
                  QString());
        path = f.service->outputURL().toLocalFile();
        f.deliverFrames(6);
    }
    const MovieProbe probe = probeMovie(path);
    EXPECT_EQ(probe.frameTimes.size(), 6u);
    // Six frames 33 ms apart span 5 * 33 = 165 ms from first to last, just above this limit.
    EXPECT_GT(probe.videoDuration, 0.15);
}
