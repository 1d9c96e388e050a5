#include "Platform/AudioCapture/PulseAudioCapture.h"

#include "CapturedAudio.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QStandardPaths>
#include <QThread>

#include <gtest/gtest.h>
#include <sys/prctl.h>

#include <cmath>
#include <csignal>
#include <numbers>

namespace {

// A PulseAudio daemon of the test's own, with one null sink as its default output, reached
// through $PULSE_SERVER. It goes away with the fixture.
class PrivateSoundServer : public ::testing::Test {
protected:
    void SetUp() override {
        if (QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() ||
            QStandardPaths::findExecutable(QStringLiteral("pacat")).isEmpty())
            GTEST_SKIP() << "pulseaudio and pacat are needed (scripts/debian-packages.txt)";
        const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
        socket_ = runtime + QStringLiteral("/pulse-test/native");
        QDir().mkpath(QFileInfo(socket_).path());
        server_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The daemon must not outlive a test that crashes or times out.
        server_.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
        server_.start(
            QStringLiteral("pulseaudio"),
            {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
             QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
             QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
             QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speakers"),
             QStringLiteral("-L"),
             QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + socket_});
        ASSERT_TRUE(server_.waitForStarted());
        for (int i = 0; i < 100 && !QFileInfo::exists(socket_); ++i)
            QThread::msleep(50);
        ASSERT_TRUE(QFileInfo::exists(socket_)) << "the sound server did not start";
        qputenv("PULSE_SERVER", ("unix:" + socket_).toUtf8());
    }

    void TearDown() override {
        if (player_.state() != QProcess::NotRunning) {
            player_.kill();
            player_.waitForFinished();
        }
        if (server_.state() != QProcess::NotRunning) {
            server_.terminate();
            if (!server_.waitForFinished(5000)) {
                server_.kill();
                server_.waitForFinished();
            }
        }
        qunsetenv("PULSE_SERVER");
    }

    // Plays a tone of `frequency` into the default sink for `seconds`.
    void playTone(double frequency, double seconds) {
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
        file.close();
        player_.setStandardInputFile(tone);
        player_.start(QStringLiteral("pacat"),
                      {QStringLiteral("--playback"), QStringLiteral("--format=float32le"),
                       QStringLiteral("--rate=48000"), QStringLiteral("--channels=2"),
                       QStringLiteral("--latency-msec=20")});
        ASSERT_TRUE(player_.waitForStarted());
    }

    QString socket_;
    QProcess server_;
    QProcess player_;
};

} // namespace

TEST_F(PrivateSoundServer, RecordsWhatTheDefaultOutputPlays) {
    CapturedAudio audio;
    PulseAudioCapture capture;
    ASSERT_TRUE(capture.start(audio.handler())) << capture.errorText().toStdString();
    EXPECT_EQ(capture.sourceName(), QStringLiteral("speakers.monitor"));
    playTone(880, 3);
    // Wait until the tone is there and a second of it has come in.
    ASSERT_TRUE(audio.waitFor(
        [](const std::vector<AudioBuffer>& buffers) {
            std::size_t loud = 0;
            for (const AudioBuffer& b : buffers)
                loud += rms({b}) > 0.2 ? b.frameCount() : 0;
            return loud >= 48000;
        },
        20));
    capture.stop();

    const std::vector<AudioBuffer> buffers = audio.buffers();
    EXPECT_EQ(streamProblem(buffers), QString());
    std::vector<AudioBuffer> loud;
    for (const AudioBuffer& b : buffers)
        if (rms({b}) > 0.2)
            loud.push_back(b);
    ASSERT_FALSE(loud.empty());
    EXPECT_NEAR(rms(loud), 0.5 / std::sqrt(2.0), 0.05);
    EXPECT_NEAR(frequencyOf(loud), 880, 20);
    // The media clock and the sound server's clock agree about how long it took.
    EXPECT_LE(buffers.back().endTime(), mediaClockNow() + MediaTime(50'000));
}

TEST_F(PrivateSoundServer, StopEndsTheBuffers) {
    CapturedAudio audio;
    PulseAudioCapture capture;
    ASSERT_TRUE(capture.start(audio.handler())) << capture.errorText().toStdString();
    ASSERT_TRUE(audio.waitFor([](const auto& b) { return b.size() >= 3; }, 10));
    capture.stop();
    EXPECT_FALSE(capture.isRunning());
    const std::size_t count = audio.buffers().size();
    QThread::msleep(100);
    EXPECT_EQ(audio.buffers().size(), count);
}

TEST(PulseAudioCapture, ANoServerFailsWithAReason) {
    qputenv("PULSE_SERVER", "unix:/nonexistent/pulse/native");
    CapturedAudio audio;
    PulseAudioCapture capture;
    EXPECT_FALSE(capture.start(audio.handler()));
    EXPECT_FALSE(capture.isRunning());
    EXPECT_FALSE(capture.errorText().isEmpty());
    qunsetenv("PULSE_SERVER");
}
