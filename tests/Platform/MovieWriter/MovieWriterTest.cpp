/*
 * Checks MovieWriter from the outside: movies are written, then decoded with probeMovie and
 * compared frame by frame in time and brightness. Further tests cover the order of calls that the
 * writer demands, which is startWriting, startSession, appends, then finish or cancel. They pin
 * down what each call answers when it comes at the wrong moment. The last two put the writer under
 * load, once with frames offered faster than it encodes and once by killing a child process in the
 * middle of a recording.
 */
#include "Platform/MovieWriter/MovieWriter.h"

#include "MovieProbe.h"
#include "TestMovie.h"

#include <QDir>
#include <QFile>
#include <QProcess>

#include <gtest/gtest.h>

#include <csignal>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

QString moviePath(const QString& name = QStringLiteral("movie.mp4")) {
    return QDir::tempPath() + QLatin1Char('/') + name;
}

// Gives levels from 30 to 219, with neighbours 37 up or 153 down: frames 0, 1 and 2 are 30, 67 and
// 104, and frame 5 at 215 is followed by 62. A lost, repeated or swapped frame therefore shows in
// the luma, far beyond the tolerance of 4.
int cyclingGray(int i) {
    return 30 + (i * 37) % 190;
}

// The luma that a gray level becomes in limited-range YUV.
double lumaOfGray(int gray) {
    // Black becomes 16 and white 235; a gray of 30 becomes about 41.8.
    return 16 + 219.0 * gray / 255;
}

// Also counts the stretch from the last keyframe to the last frame, so a movie with a single
// keyframe at its start does not pass as having no gap.
double largestKeyframeGap(const MovieProbe& probe) {
    double last = -1;
    double gap = 0;
    for (std::size_t i = 0; i < probe.keyframes.size(); ++i) {
        if (!probe.keyframes[i])
            continue;
        if (last >= 0)
            gap = std::max(gap, probe.frameTimes[i] - last);
        last = probe.frameTimes[i];
    }
    return std::max(gap, probe.frameTimes.empty() ? 0 : probe.frameTimes.back() - last);
}

struct VideoCase {
    const char* name;
    QSize size;
    QSize frameSize;
    int frameRate;
    int frameCount;
    QSize expectedSize;
    // With 0 the writer's nominal rate is taken to be frameRate. Another value separates the
    // promised rate from the one at which frames really come.
    int writerFrameRate = 0;
};

void PrintTo(const VideoCase& c, std::ostream* os) {
    *os << c.name;
}

class MovieWriterVideo : public ::testing::TestWithParam<VideoCase> {};

} // namespace

TEST_P(MovieWriterVideo, DecodesBackAsH264HighWithEveryFrame) {
    const VideoCase& c = GetParam();
    TestMovie movie;
    movie.size = c.size;
    movie.frameSize = c.frameSize;
    movie.frameRate = c.frameRate;
    movie.frameCount = c.frameCount;
    movie.writerFrameRate = c.writerFrameRate;
    movie.gray = cyclingGray;
    // writeMovie returns an error text, so an empty string means success.
    ASSERT_EQ(writeMovie(moviePath(), movie), QString());

    const MovieProbe probe = probeMovie(moviePath());
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(probe.videoProfile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(probe.width, c.expectedSize.width());
    EXPECT_EQ(probe.height, c.expectedSize.height());
    EXPECT_TRUE(probe.audioCodec.isEmpty());
    // Has to be fatal, because the loop below indexes the frame lists up to frameCount.
    ASSERT_EQ(probe.frameTimes.size(), static_cast<std::size_t>(c.frameCount));
    EXPECT_NEAR(probe.frameTimes.front(), 0.0, 1e-3);
    // The last frame lasts one frame at the writer's nominal rate.
    const int nominal = c.writerFrameRate > 0 ? c.writerFrameRate : c.frameRate;
    // For slowFramesAt60Nominal this is 24 / 5 + 1 / 60, about 4.817 s: the last frame lasts a
    // sixtieth of a second although the frames before it lasted a fifth.
    EXPECT_NEAR(probe.videoDuration,
                static_cast<double>(c.frameCount - 1) / c.frameRate + 1.0 / nominal, 2e-3);
    for (int i = 0; i < c.frameCount; ++i) {
        EXPECT_NEAR(probe.frameTimes[i], static_cast<double>(i) / c.frameRate, 2e-3)
            << "frame " << i;
        EXPECT_NEAR(probe.frameLumas[i], lumaOfGray(cyclingGray(i)), 4.0) << "frame " << i;
    }
    EXPECT_LE(largestKeyframeGap(probe), 1.0);
}

INSTANTIATE_TEST_SUITE_P(
    Sizes, MovieWriterVideo,
    ::testing::Values(VideoCase{"small", {320, 240}, {}, 30, 75, {320, 240}},
                      VideoCase{"oddSizeRoundsDown", {321, 179}, {}, 30, 20, {320, 178}},
                      VideoCase{
                          "largerFramesAreScaled", {320, 240}, {640, 480}, 30, 20, {320, 240}},
                      VideoCase{"fullHdAt60", {1920, 1080}, {}, 60, 90, {1920, 1080}},
                      // A still screen gives few frames: keyframes must still come every
                      // second, not every sixty frames.
                      VideoCase{"slowFramesAt60Nominal", {320, 240}, {}, 5, 25, {320, 240}, 60}),
    [](const auto& info) { return std::string(info.param.name); });

namespace {

struct SyncCase {
    const char* name;
    // How much earlier than the video the audio begins. With 500'000 microseconds, the first half
    // second has to be cut away.
    MediaTime audioLead;
    MediaTime gapStart{-1};
    MediaTime gapLength{0};
};

void PrintTo(const SyncCase& c, std::ostream* os) {
    *os << c.name;
}

class MovieWriterAudio : public ::testing::TestWithParam<SyncCase> {};

} // namespace

// Black frames and silence until one second, then white frames and a loud tone: both must
// start at the same time in the movie.
TEST_P(MovieWriterAudio, AacTrackStaysInSyncWithTheVideo) {
    TestMovie movie;
    movie.frameCount = 60;
    movie.audio = true;
    movie.audioLead = GetParam().audioLead;
    movie.audioGapStart = GetParam().gapStart;
    movie.audioGapLength = GetParam().gapLength;
    // Frame 30 is shown at one second, the moment at which the tone sets in.
    movie.gray = [](int i) { return i >= 30 ? 255 : 0; };
    movie.sample = [](double t, int c) {
        const double amplitude = t >= 1.0 ? 0.8 : 0.0;
        // The channels differ by 1 Hz, at 440 and 441, so they do not carry identical samples.
        return static_cast<float>(amplitude * std::sin(2 * 3.14159265358979 * (440 + c) * t));
    };
    ASSERT_EQ(writeMovie(moviePath(), movie), QString());

    const MovieProbe probe = probeMovie(moviePath());
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(probe.sampleRate, 48000);
    EXPECT_EQ(probe.channels, 2);
    EXPECT_EQ(probe.frameTimes.size(), 60u);
    ASSERT_FALSE(probe.frameTimes.empty());
    // The muxer may shift both tracks by the encoder's priming samples; what counts is the
    // time between them. Audio from before the session start is not in the movie.
    const double origin = probe.frameTimes.front();
    EXPECT_NEAR(probe.audioStart, origin, 0.03);
    EXPECT_NEAR(probe.audioDuration, probe.videoDuration, 0.05);
    EXPECT_NEAR(probe.firstBrightFrameTime(128) - origin, 1.0, 1e-3);
    // The tolerance is wider than for video: 0.03 s is 1440 samples at 48 kHz, a little more than
    // one AAC frame of 1024.
    EXPECT_NEAR(probe.firstLoudSampleTime(0.3f) - origin, 1.0, 0.03);
}

// In the last case the buffers from 0.3 to 0.5 s are missing. Unless silence takes their place,
// the tone would be found 0.2 s too early, since the probe counts samples without a break.
INSTANTIATE_TEST_SUITE_P(Leads, MovieWriterAudio,
                         ::testing::Values(SyncCase{"startsWithTheVideo", MediaTime(0)},
                                           SyncCase{"startsBeforeTheSession", MediaTime(500'000)},
                                           SyncCase{"missingBuffersBecomeSilence", MediaTime(0),
                                                    MediaTime(300'000), MediaTime(200'000)}),
                         [](const auto& info) { return std::string(info.param.name); });

TEST(MovieWriter, NothingIsAppendedAfterFinish) {
    MovieWriter writer(moviePath(), {QSize(64, 64), 1'000'000, 30});
    ASSERT_TRUE(writer.startWriting());
    EXPECT_EQ(writer.status(), MovieWriter::Status::Writing);
    writer.startSession(MediaTime(0));
    ASSERT_TRUE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(0))));
    ASSERT_TRUE(writer.finish());
    EXPECT_EQ(writer.status(), MovieWriter::Status::Completed);
    EXPECT_FALSE(writer.isReadyForMoreVideo());
    EXPECT_FALSE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(40'000))));
    // Calling finish again reports success once more and leaves the movie as it is.
    EXPECT_TRUE(writer.finish());
    EXPECT_EQ(probeMovie(moviePath()).frameTimes.size(), 1u);
}

// Tells refusal from dropping. An append returns false outside a session or without an input, but
// true for a frame that is taken and then left out because of its time.
TEST(MovieWriter, AppendsBeforeTheSessionAndWithoutAnInputAreRefused) {
    MovieWriter writer(moviePath(), {QSize(64, 64), 1'000'000, 30});
    ASSERT_TRUE(writer.startWriting());
    EXPECT_FALSE(writer.isReadyForMoreVideo());
    EXPECT_FALSE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(0))));
    writer.startSession(MediaTime(0));
    EXPECT_TRUE(writer.isReadyForMoreVideo());
    // The writer was created without audio settings, so audio is refused even within a session.
    EXPECT_FALSE(writer.isReadyForMoreAudio());
    AudioBuffer buffer;
    buffer.samples.assign(960, 0.0f);
    EXPECT_FALSE(writer.appendAudio(buffer));
    // A frame before the session start is dropped by the encoder side, not queued forever.
    EXPECT_TRUE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(-40'000))));
    EXPECT_TRUE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(0))));
    // A frame that does not move time forward cannot be encoded and is skipped.
    EXPECT_TRUE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(0))));
    EXPECT_TRUE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(33'333))));
    ASSERT_TRUE(writer.finish());
    // Of the four accepted frames, only those at 0 and 33,333 microseconds are in the movie.
    EXPECT_EQ(probeMovie(moviePath()).frameTimes.size(), 2u);
}

TEST(MovieWriter, CancelRemovesTheFile) {
    MovieWriter writer(moviePath(), {QSize(64, 64), 1'000'000, 30});
    ASSERT_TRUE(writer.startWriting());
    writer.startSession(MediaTime(0));
    for (int i = 0; i < 5; ++i)
        writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(i * 33'333)));
    writer.cancel();
    EXPECT_EQ(writer.status(), MovieWriter::Status::Cancelled);
    EXPECT_FALSE(QFile::exists(moviePath()));
    EXPECT_FALSE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(200'000))));
    // A cancelled writer cannot be completed afterwards, so finish reports failure.
    EXPECT_FALSE(writer.finish());
}

// Leaving the inner scope runs the destructor, which has to complete the file before the probe
// opens it.
TEST(MovieWriter, AWriterDestroyedWhileWritingKeepsTheMovie) {
    {
        MovieWriter writer(moviePath(), {QSize(64, 64), 1'000'000, 30});
        ASSERT_TRUE(writer.startWriting());
        writer.startSession(MediaTime(0));
        for (int i = 0; i < 5; ++i)
            ASSERT_TRUE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(i * 33'333))));
    }
    EXPECT_EQ(probeMovie(moviePath()).frameTimes.size(), 5u);
}

namespace {

struct StartCase {
    const char* name;
    // Appended to the temporary folder, hence the leading slash.
    QString path;
    QSize size;
};

void PrintTo(const StartCase& c, std::ostream* os) {
    *os << c.name;
}

class MovieWriterStart : public ::testing::TestWithParam<StartCase> {};

} // namespace

// After a failed start the remaining calls must have no effect. The cancel matters most: it
// removes the file of a running writer, but here it must not delete one that was there before.
TEST_P(MovieWriterStart, FailsWithAReasonAndLeavesFilesAlone) {
    const StartCase& c = GetParam();
    QFile existing(moviePath(QStringLiteral("existing.mp4")));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.write("keep me");
    existing.close();

    MovieWriter writer(QDir::tempPath() + c.path, {c.size, 1'000'000, 30});
    EXPECT_FALSE(writer.startWriting());
    EXPECT_EQ(writer.status(), MovieWriter::Status::Failed);
    EXPECT_FALSE(writer.errorText().isEmpty());
    writer.startSession(MediaTime(0));
    EXPECT_FALSE(writer.isReadyForMoreVideo());
    EXPECT_FALSE(writer.appendVideo(grayFrame({64, 64}, 100, MediaTime(0))));
    writer.cancel();

    ASSERT_TRUE(existing.open(QIODevice::ReadOnly));
    EXPECT_EQ(existing.readAll(), QByteArray("keep me"));
}

// The width of 1 in tooSmall leaves nothing once odd sizes are rounded down to even ones.
INSTANTIATE_TEST_SUITE_P(
    Failures, MovieWriterStart,
    ::testing::Values(StartCase{"existingFile", QStringLiteral("/existing.mp4"), {64, 64}},
                      StartCase{"missingFolder", QStringLiteral("/no/such/movie.mp4"), {64, 64}},
                      StartCase{"tooSmall", QStringLiteral("/small.mp4"), {1, 64}},
                      StartCase{"empty", QStringLiteral("/empty.mp4"), {0, 0}}),
    [](const auto& info) { return std::string(info.param.name); });

// Frames offered faster than they can be encoded are refused once the queue is full, and
// exactly the accepted ones end up in the movie.
TEST(MovieWriter, ReadyForMoreReportsABoundedQueue) {
    MovieWriter writer(moviePath(), {QSize(1920, 1080), 8'000'000, 60});
    ASSERT_TRUE(writer.startWriting());
    writer.startSession(MediaTime(0));
    // Copies of a QImage share their pixels, so offering the same image 200 times costs the loop
    // little and lets it outrun the encoder.
    const VideoFrame frame = grayFrame({1920, 1080}, 90, MediaTime(0));
    int accepted = 0;
    int refusedWhileNotReady = 0;
    int refusedWhileReady = 0;
    for (int i = 0; i < 200; ++i) {
        // Asked right before the append. This loop is the only producer, so the queue can only
        // shrink in between and a yes must still hold.
        const bool ready = writer.isReadyForMoreVideo();
        const bool appended =
            writer.appendVideo({frame.image, MediaTime(std::int64_t{i} * 16'667)});
        accepted += appended ? 1 : 0;
        if (!appended)
            ++(ready ? refusedWhileReady : refusedWhileNotReady);
    }
    ASSERT_TRUE(writer.finish());
    EXPECT_GT(refusedWhileNotReady, 0);
    EXPECT_EQ(refusedWhileReady, 0);
    // An accepted frame may not be lost, not even when the queue was full around it.
    EXPECT_EQ(probeMovie(moviePath()).frameTimes.size(), static_cast<std::size_t>(accepted));
}

// A recording whose process dies keeps every fragment written before the kill.
TEST(MovieWriter, AKilledWriterLeavesAPlayableMovie) {
    QProcess child;
    child.start(QStringLiteral(MOVIE_WRITER_CRASH_CHILD), {moviePath()});
    ASSERT_TRUE(child.waitForStarted());
    double written = 0;
    while (written < 3.0 && child.state() == QProcess::Running) {
        // Lines already buffered are used first, since waitForReadyRead waits for new data. Five
        // seconds without output end the loop, and the assertion below then reports the child's
        // error text.
        if (!child.canReadLine() && !child.waitForReadyRead(5000))
            break;
        while (child.canReadLine()) {
            const QByteArray line = child.readLine().trimmed();
            // The prefix is eight characters long, so "written 2.967" yields 2.967. Other lines
            // are ignored.
            if (line.startsWith("written "))
                written = line.mid(8).toDouble();
        }
    }
    ASSERT_GE(written, 3.0) << child.readAllStandardError().toStdString();
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    // The process has to be gone before the file is probed. SIGKILL cannot be caught, so the child
    // gets no chance to finish the movie.
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const MovieProbe probe = probeMovie(moviePath());
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.videoCodec, QStringLiteral("h264"));
    ASSERT_FALSE(probe.frameTimes.empty());
    // The child had reported at least 3 s, so up to one second may be lost with the fragment that
    // was still open. The 60 frames below are two seconds at 30 per second.
    EXPECT_GE(probe.frameTimes.back(), 2.0);
    EXPECT_GE(probe.frameTimes.size(), 60u);
    EXPECT_EQ(probe.audioCodec, QStringLiteral("aac"));
    EXPECT_GE(probe.audioDuration, 2.0);
}
