/*
 * Checks which video and audio samples a delegate appends to a shared movie writer and which it
 * drops. One test replays a table of event sequences, waiting after each event until the
 * delegate's counters account for the samples handed over so far, then compares the counters, the
 * session flag and, if the writer is writing, the finished movie. The other feeds both kinds of
 * sample from two threads and checks only what holds for any interleaving. Both write to the same
 * path in the temporary folder, and both stop the delegate appending before they finish the
 * writer.
 */
#include "Services/Recording/StreamOutputDelegate.h"

#include "MovieProbe.h"
#include "Platform/ScreenCapture/FakeCaptureStream.h"
#include "RecorderFixture.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <thread>

namespace {

constexpr QSize frameSize{64, 48};

QString moviePath() {
    return QDir(QDir::tempPath()).filePath(QStringLiteral("delegate.mp4"));
}

std::shared_ptr<MovieWriter> makeWriter(bool audio) {
    MovieWriter::VideoSettings video;
    video.size = frameSize;
    video.frameRate = 30;
    return std::make_shared<MovieWriter>(
        moviePath(), video, audio ? std::optional(MovieWriter::AudioSettings{}) : std::nullopt);
}

// Source times start at 50 s, not at zero. A frame at(20) is stamped 50.02 s, yet the movie's
// first frame is expected at 0, so times have to be shifted by the session's start.
MediaTime at(int milliseconds) {
    return std::chrono::seconds(50) + std::chrono::milliseconds(milliseconds);
}

} // namespace

// What happens to the delegate, in order, and what it must have appended and dropped.
struct Event {
    enum Kind { video, audio, startWriting, pause, resume, finish } kind;
    // Read only for video and audio; the control events leave it at 0.
    int milliseconds = 0;
};

struct DropCase {
    const char* what;
    bool audioInput;
    std::vector<Event> events;
    // Written in the table as video appended, video dropped, audio appended, audio dropped.
    StreamOutputDelegate::Counts expected;
    // The movie's first frame, in source milliseconds; none when no session may start.
    std::optional<int> sessionStart;
};

// GoogleTest finds this overload by argument-dependent lookup and prints the sentence instead of
// the struct's raw bytes.
void PrintTo(const DropCase& c, std::ostream* os) {
    *os << c.what;
}

class DelegateDrops : public ::testing::TestWithParam<DropCase> {};

TEST_P(DelegateDrops, AppendsOnlyInsideAWritingUnpausedSession) {
    const DropCase c = GetParam();
    // The writer has an audio track in each row; only the delegate is told whether there is an
    // audio input.
    auto writer = makeWriter(true);
    StreamOutputDelegate delegate(writer, c.audioInput);
    int handed = 0;
    // Each sample must end in one of four counters, so their sum says how many the delegate has
    // dealt with. Control events leave handed unchanged, so the wait after them ends at once.
    const auto handled = [&] {
        const auto n = delegate.counts();
        return n.appendedVideo + n.droppedVideo + n.appendedAudio + n.droppedAudio;
    };
    for (const Event& e : c.events) {
        switch (e.kind) {
        case Event::video:
            delegate.didOutputVideo(
                {FakeCaptureStream::syntheticImage(frameSize, handed), at(e.milliseconds)});
            ++handed;
            break;
        case Event::audio:
            delegate.didOutputAudio(FakeCaptureStream::toneBuffer(0, 480, at(e.milliseconds)));
            ++handed;
            break;
        case Event::startWriting:
            ASSERT_TRUE(writer->startWriting());
            break;
        case Event::pause:
            delegate.setPaused(true);
            break;
        case Event::resume:
            delegate.setPaused(false);
            break;
        case Event::finish:
            delegate.finishAppending();
            break;
        }
        // One sample at a time, so the writer's bounded queue never refuses one.
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled() == handed; }, 5000)) << c.what;
        // Once a session runs, frames reach the writer, so the loop also waits until it can take
        // the next one. Rows that never start a session skip this.
        if (delegate.sessionStarted()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return writer->isReadyForMoreVideo(); }, 5000));
        }
    }
    // In the row with a finish event this is the second call, so finishing again must leave the
    // counters as they were.
    delegate.finishAppending();
    const auto counts = delegate.counts();
    EXPECT_EQ(counts.appendedVideo, c.expected.appendedVideo) << c.what;
    EXPECT_EQ(counts.droppedVideo, c.expected.droppedVideo) << c.what;
    EXPECT_EQ(counts.appendedAudio, c.expected.appendedAudio) << c.what;
    EXPECT_EQ(counts.droppedAudio, c.expected.droppedAudio) << c.what;
    EXPECT_EQ(delegate.sessionStarted(), c.sessionStart.has_value()) << c.what;
    // The row that never starts the writer has no movie to finish, so its checks end with the
    // counters and the session flag.
    if (writer->status() != MovieWriter::Status::Writing)
        return;
    ASSERT_TRUE(writer->finish());
    const MovieProbe probe = probeMovie(moviePath());
    EXPECT_EQ(probe.frameTimes.size(), std::size_t(c.expected.appendedVideo)) << c.what;
    // The first appended frame lies at 0 in movie time whatever its source time was, be it 0, 20
    // or 33 ms.
    if (c.sessionStart && !probe.frameTimes.empty()) {
        EXPECT_NEAR(probe.frameTimes.front(), 0.0, 1e-3) << c.what;
    }
}

// The second row, traced: audio at 0 and 10 comes before any frame and is dropped; the frame at 20
// starts the session; audio at 20 and 30 and the frame at 53 are appended, which gives {2, 0, 2,
// 2}. In the first pause row, the frame at 33 and the audio at 40 fall inside the pause, one drop
// of each kind.
INSTANTIATE_TEST_SUITE_P(
    Sequences, DelegateDrops,
    ::testing::Values(
        DropCase{"frames before the writer writes start no session",
                 true,
                 {{Event::video, 0}, {Event::audio, 10}, {Event::video, 33}},
                 {0, 2, 0, 1},
                 std::nullopt},
        DropCase{"audio before the first frame is dropped",
                 true,
                 {{Event::startWriting},
                  {Event::audio, 0},
                  {Event::audio, 10},
                  {Event::video, 20},
                  {Event::audio, 20},
                  {Event::audio, 30},
                  {Event::video, 53}},
                 {2, 0, 2, 2},
                 20},
        DropCase{"without an audio input audio is dropped",
                 false,
                 {{Event::startWriting}, {Event::video, 0}, {Event::audio, 0}, {Event::video, 33}},
                 {2, 0, 0, 1},
                 0},
        DropCase{"everything that arrives while paused is dropped",
                 true,
                 {{Event::startWriting},
                  {Event::video, 0},
                  {Event::pause},
                  {Event::video, 33},
                  {Event::audio, 40},
                  {Event::resume},
                  {Event::video, 66},
                  {Event::audio, 70}},
                 {2, 1, 1, 1},
                 0},
        DropCase{"a pause before the first frame delays the session",
                 true,
                 {{Event::startWriting},
                  {Event::pause},
                  {Event::video, 0},
                  {Event::resume},
                  {Event::video, 33}},
                 {1, 1, 0, 0},
                 33},
        DropCase{"nothing is appended after finishing",
                 true,
                 {{Event::startWriting},
                  {Event::video, 0},
                  {Event::finish},
                  {Event::video, 33},
                  {Event::audio, 40}},
                 {1, 1, 0, 1},
                 0}),
    [](const auto& info) { return caseName(info.param.what); });

// Video and audio arrive on two threads at once, as from a stream's grab and sound threads;
// the serial worker still starts the session once, before any append.
TEST(StreamOutputDelegate, SamplesFromTwoThreadsMakeOneConsistentMovie) {
    auto writer = makeWriter(true);
    // Writing begins before either thread runs, so no sample is dropped for want of a writing
    // writer. Audio that arrives before the first frame can still be dropped.
    ASSERT_TRUE(writer->startWriting());
    StreamOutputDelegate delegate(writer, true);
    // Both threads count from this one start, which puts their samples on a common timeline.
    const MediaTime start = mediaClockNow();
    std::thread audio([&] {
        for (int i = 0; i < 100; ++i) {
            delegate.didOutputAudio(
                FakeCaptureStream::toneBuffer(480 * i, 480, start + MediaTime(10'000 * i)));
            // The sleeps add up to about 200 ms here and 180 ms in the video thread, so the two
            // overlap for nearly the whole run.
            std::this_thread::sleep_for(std::chrono::milliseconds(2));
        }
    });
    std::thread video([&] {
        for (int i = 0; i < 30; ++i) {
            delegate.didOutputVideo(
                {FakeCaptureStream::syntheticImage(frameSize, i), start + MediaTime(33'333 * i)});
            std::this_thread::sleep_for(std::chrono::milliseconds(6));
        }
    });
    // Both threads are joined first, so no sample is handed over after finishAppending.
    audio.join();
    video.join();
    delegate.finishAppending();
    ASSERT_TRUE(writer->finish()) << writer->errorText().toStdString();

    const auto counts = delegate.counts();
    // Scheduling decides how many samples are dropped, so only the totals are fixed: 30 frames and
    // 100 buffers, none lost or counted twice.
    EXPECT_EQ(counts.appendedVideo + counts.droppedVideo, 30);
    EXPECT_EQ(counts.appendedAudio + counts.droppedAudio, 100);
    EXPECT_GT(counts.appendedVideo, 0);
    const MovieProbe probe = probeMovie(moviePath());
    EXPECT_EQ(probe.frameTimes.size(), std::size_t(counts.appendedVideo));
    ASSERT_FALSE(probe.frameTimes.empty());
    EXPECT_GE(probe.frameTimes.front(), 0.0);
    EXPECT_EQ(probe.audioCodec, QStringLiteral("aac"));
    // Audio may start slightly before zero, but by no more than 0.03.
    EXPECT_GE(probe.audioStart, -0.03);
}
