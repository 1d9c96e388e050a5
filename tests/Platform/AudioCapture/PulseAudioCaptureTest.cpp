/*
 * Records from a private PulseAudio server while a separate pacat process plays a generated tone
 * into it, then checks the captured level, pitch and timing. The fixture starts the server before
 * each test and takes it down afterwards. Buffers arrive on the capture's own thread and are
 * gathered by CapturedAudio, so the tests wait on conditions instead of assuming a delivery time.
 */
#include "Platform/AudioCapture/PulseAudioCapture.h"

#include "CapturedAudio.h"
#include "support/PrivateSoundServer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>

#include <cmath>
#include <csignal>
#include <numbers>

namespace {

// Each test talks to a sound server of its own.
class PulseAudioCaptureTest : public ::testing::Test {
protected:
    void SetUp() override {
        if (!PrivateSoundServer::available())
            GTEST_SKIP() << "pulseaudio and pacat are needed (scripts/debian-packages.txt)";
        // start() returns an error text, and an empty string means that the server is up.
        ASSERT_EQ(server_.start(), QString());
    }

    // Runs even when SetUp skipped or failed, hence the check that a player exists to be ended.
    // The player goes first, while its server is still there.
    void TearDown() override {
        if (player_.state() != QProcess::NotRunning) {
            player_.kill();
            player_.waitForFinished();
        }
        server_.stop();
    }

    // Plays a tone of `frequency` into the default sink for `seconds`.
    void playTone(double frequency, double seconds) {
        // A frame holds one float for each of two channels, so 3 seconds make 144000 frames and
        // 1152000 bytes.
        const int frames = static_cast<int>(seconds * 48000);
        QByteArray data(frames * 2 * static_cast<int>(sizeof(float)), Qt::Uninitialized);
        auto* samples = reinterpret_cast<float*>(data.data());
        for (int i = 0; i < frames; ++i)
            samples[2 * i] = samples[2 * i + 1] =
                static_cast<float>(0.5 * std::sin(2 * std::numbers::pi * frequency * i / 48000));
        // From a file: a pipe would need this thread's event loop to feed it.
        const QString tone = QDir::tempPath() + QStringLiteral("/tone.raw");
        QFile file(tone);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(data);
        // Closing flushes the samples to disk before pacat opens the file as its input.
        file.close();
        player_.setStandardInputFile(tone);
        player_.start(QStringLiteral("pacat"),
                      {QStringLiteral("--playback"), QStringLiteral("--format=float32le"),
                       QStringLiteral("--rate=48000"), QStringLiteral("--channels=2"),
                       QStringLiteral("--latency-msec=20")});
        ASSERT_TRUE(player_.waitForStarted());
    }

    PrivateSoundServer server_;
    QProcess player_;
};

} // namespace

TEST_F(PulseAudioCaptureTest, RecordsWhatTheDefaultOutputPlays) {
    CapturedAudio audio;
    PulseAudioCapture capture;
    ASSERT_TRUE(capture.start(audio.handler())) << capture.errorText().toStdString();
    EXPECT_EQ(capture.sourceName(), QStringLiteral("speakers.monitor"));
    playTone(880, 3);
    // Wait until the tone is there and a second of it has come in.
    ASSERT_TRUE(audio.waitFor(
        [](const std::vector<AudioBuffer>& buffers) {
            // Counts only frames from buffers above the threshold. The tone's level is about 0.354
            // and the silence before it is near 0, so 0.2 separates them; 48000 frames are one
            // second.
            std::size_t loud = 0;
            for (const AudioBuffer& b : buffers)
                loud += rms({b}) > 0.2 ? b.frameCount() : 0;
            return loud >= 48000;
        },
        20));
    capture.stop();

    const std::vector<AudioBuffer> buffers = audio.buffers();
    // The whole recording is checked, silence included, so the stream must not jump when the tone
    // begins.
    EXPECT_EQ(streamProblem(buffers), QString());
    std::vector<AudioBuffer> loud;
    for (const AudioBuffer& b : buffers)
        if (rms({b}) > 0.2)
            loud.push_back(b);
    ASSERT_FALSE(loud.empty());
    // A sine of amplitude 0.5 has a level of 0.5 / √2, about 0.354. The tolerance leaves room for
    // buffers that the tone fills only in part.
    EXPECT_NEAR(rms(loud), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_NEAR(frequencyOf(loud), 880, 20);
    // The media clock and the sound server's clock agree about how long it took.
    EXPECT_LE(buffers.back().endTime(), mediaClockNow() + MediaTime(50'000));
}

TEST_F(PulseAudioCaptureTest, StopEndsTheBuffers) {
    CapturedAudio audio;
    PulseAudioCapture capture;
    ASSERT_TRUE(capture.start(audio.handler())) << capture.errorText().toStdString();
    ASSERT_TRUE(audio.waitFor([](const auto& b) { return b.size() >= 3; }, 10));
    capture.stop();
    EXPECT_FALSE(capture.isRunning());
    const std::size_t count = audio.buffers().size();
    // Gives a late buffer time to show up, so an equal count means that delivery really ended with
    // stop().
    QThread::msleep(100);
    EXPECT_EQ(audio.buffers().size(), count);
}

TEST(PulseAudioCapture, ANoServerFailsWithAReason) {
    // Points the client library at a socket path that does not exist. The variable belongs to the
    // whole process, so it is removed again at the end for the tests that follow.
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    CapturedAudio audio;
    PulseAudioCapture capture;
    EXPECT_FALSE(capture.start(audio.handler()));
    EXPECT_FALSE(capture.isRunning());
    EXPECT_FALSE(capture.errorText().isEmpty());
    qunsetenv("PULSE_SERVER");
}
