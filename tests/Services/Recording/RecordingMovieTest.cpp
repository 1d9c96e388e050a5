#include "MovieProbe.h"
#include "RecorderFixture.h"

#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>

namespace {

std::exception_ptr startWithAudio(RecorderFixture& f, QSizeF size = {160, 90}) {
    return f.start(RecorderFixture::configuration(RecordingSource::fullScreen(1), size, 30, true));
}

} // namespace

// Dark frames and silence, then at one second a bright frame and a loud tone at once: decoded
// back, the flash and the sound must still meet. Audio starts before the first frame, as a
// sound server's buffers do.
TEST(RecordingMovie, SystemAudioIsAnAacTrackInSyncWithTheVideo) {
    RecorderFixture f;
    ASSERT_FALSE(startWithAudio(f));
    FakeCaptureStream* stream = f.stream();
    const StreamOutputDelegate* delegate = f.service->streamDelegate();
    ASSERT_TRUE(stream && delegate);
    const MediaTime start = mediaClockNow();
    const MediaTime flash = start + std::chrono::seconds(1);
    const auto handled = [&] {
        const auto n = delegate->counts();
        return n.appendedVideo + n.droppedVideo + n.appendedAudio + n.droppedAudio;
    };
    int handed = 0;
    int frame = 0;
    // 10 ms steps from 200 ms before the first frame to 2 s after it.
    for (int step = -20; step < 200; ++step) {
        const MediaTime time = start + std::chrono::milliseconds(10 * step);
        AudioBuffer buffer = FakeCaptureStream::toneBuffer(480 * (step + 20), 480, time);
        if (time < flash)
            std::fill(buffer.samples.begin(), buffer.samples.end(), 0.0f);
        stream->deliverAudio(std::move(buffer));
        ++handed;
        const MediaTime frameTime = start + MediaTime(33'333 * frame);
        if (step >= 0 && frameTime <= time) {
            QImage image(160, 90, QImage::Format_RGB32);
            image.fill(frameTime >= flash ? Qt::white : Qt::black);
            stream->deliverVideo({image, frameTime});
            ++handed;
            ++frame;
        }
        ASSERT_TRUE(QTest::qWaitFor([&] { return handled() == handed; }, 5000));
        if (delegate->sessionStarted()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->isReadyForMoreVideo(); }, 5000));
        }
    }
    const auto counts = delegate->counts();
    EXPECT_EQ(counts.droppedVideo, 0);
    // The 200 ms before the first frame, and the buffer handed over just before it.
    EXPECT_EQ(counts.droppedAudio, 21);
    const QUrl url = f.service->stopRecording();

    const MovieProbe probe = probeMovie(url.toLocalFile());
    EXPECT_EQ(probe.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(probe.sampleRate, 48000);
    EXPECT_EQ(probe.channels, 2);
    EXPECT_NEAR(probe.audioStart, 0.0, 0.03);
    EXPECT_NEAR(probe.audioDuration, probe.videoDuration, 0.1);
    const double bright = probe.firstBrightFrameTime(128);
    const double loud = probe.firstLoudSampleTime(0.05f);
    ASSERT_GE(bright, 0);
    ASSERT_GE(loud, 0);
    EXPECT_NEAR(bright, 1.0, 0.04);
    EXPECT_NEAR(loud, bright, 0.04);
}

// Pause keeps the stream's own presentation times: the paused second stays in the movie as a
// gap between two frames, and the audio track spans it with silence.
TEST(RecordingMovie, PauseAndResumeKeepThePausedSpanInTheTimeline) {
    RecorderFixture f(RecorderFixture::generatedStreams());
    ASSERT_FALSE(startWithAudio(f));
    QTest::qWait(1000);
    f.service->pauseRecording();
    QTest::qWait(1000);
    f.service->resumeRecording();
    QTest::qWait(1000);
    const QUrl url = f.service->stopRecording();

    const MovieProbe probe = probeMovie(url.toLocalFile());
    ASSERT_GE(probe.frameTimes.size(), 20u);
    double longestGap = 0;
    for (std::size_t i = 1; i < probe.frameTimes.size(); ++i)
        longestGap = std::max(longestGap, probe.frameTimes[i] - probe.frameTimes[i - 1]);
    EXPECT_GT(longestGap, 0.8);
    EXPECT_LT(longestGap, 1.5);
    EXPECT_GT(probe.videoDuration, 2.6);
    EXPECT_LT(probe.videoDuration, 3.6);
    EXPECT_NEAR(probe.audioDuration, probe.videoDuration, 0.25);
}
