/*
 * Runs the synthetic tone source against the media clock and checks its level, pitch, continuity
 * and stop behaviour, with no sound server involved.
 */
#include "Platform/AudioCapture/SineToneAudioCapture.h"

#include "CapturedAudio.h"

#include <gtest/gtest.h>

#include <thread>

TEST(SineToneAudioCapture, DeliversASeamlessToneOnTheMediaClock) {
    CapturedAudio audio;
    SineToneAudioCapture capture(1000, 0.5f);
    const MediaTime before = mediaClockNow();
    ASSERT_TRUE(capture.start(audio.handler()));
    EXPECT_TRUE(capture.isRunning());
    ASSERT_TRUE(audio.waitFor([](const auto& b) { return b.size() >= 20; }, 10));
    capture.stop();
    EXPECT_FALSE(capture.isRunning());

    const std::vector<AudioBuffer> buffers = audio.buffers();
    EXPECT_EQ(streamProblem(buffers), QString());
    // The two clock readings bracket the recording: no buffer may start before the capture did or
    // end in the future.
    EXPECT_GE(buffers.front().presentationTime, before);
    EXPECT_LE(buffers.back().endTime(), mediaClockNow());
    EXPECT_NEAR(rms(buffers), 0.5 / std::sqrt(2.0), 0.01);
    EXPECT_NEAR(frequencyOf(buffers), 1000, 10);
}

TEST(SineToneAudioCapture, NothingArrivesAfterStop) {
    CapturedAudio audio;
    SineToneAudioCapture capture;
    ASSERT_TRUE(capture.start(audio.handler()));
    ASSERT_TRUE(audio.waitFor([](const auto& b) { return !b.empty(); }, 10));
    capture.stop();
    const std::size_t count = audio.buffers().size();
    // A source still running would add buffers during this pause.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_EQ(audio.buffers().size(), count);
    // Stopping a second time has to be harmless.
    capture.stop();
}
