#include "MovieProbe.h"
#include "MovingPictureWindow.h"
#include "Platform/AudioCapture/SineToneAudioCapture.h"
#include "Platform/ScreenCapture/X11CaptureBackend.h"
#include "Services/Recording/RecordingService.h"

#include <QElapsedTimer>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <algorithm>
#include <csignal>
#include <set>

extern "C" {
#include <libavcodec/avcodec.h>
}

namespace {

std::exception_ptr startAndWait(RecordingService& service, const RecordingConfiguration& config) {
    bool done = false;
    std::exception_ptr error;
    service.startRecording(config, nullptr, [&](std::exception_ptr e) {
        error = e;
        done = true;
    });
    EXPECT_TRUE(QTest::qWaitFor([&] { return done; }, 10000));
    return error;
}

} // namespace

// Three seconds of a moving picture on the real X server, recorded at 1280x720 and 30 fps.
TEST(RecordingOnX11, ThreeSecondsOfAMovingPictureDecodeBackAsH264High) {
    MovingPictureWindow picture(QRect(0, 0, 1920, 1080));
    picture.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture));
    QTest::qWait(100);

    std::shared_ptr<ScreenCaptureBackend> backend = X11CaptureBackend::open();
    ASSERT_TRUE(backend);
    RecordingService service(backend);
    RecordingConfiguration config;
    config.source = RecordingSource::fullScreen(backend->displays().first().displayID);
    config.resolution = QSizeF(1280, 720);
    config.frameRate = 30;
    ASSERT_FALSE(startAndWait(service, config));
    QElapsedTimer span;
    span.start();
    QTest::qWait(3000);
    const double elapsed = service.elapsedTime();
    const QUrl url = service.stopRecording();
    // On a machine this busy the wait itself may run over; the movie covers what was recorded.
    const double recorded = span.nsecsElapsed() / 1e9;
    EXPECT_GE(elapsed, 2);
    EXPECT_LE(elapsed, 3);

    const MovieProbe probe = probeMovie(url.toLocalFile());
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.videoCodec, QStringLiteral("h264"));
    EXPECT_EQ(probe.videoProfile, FF_PROFILE_H264_HIGH);
    EXPECT_EQ(probe.width, 1280);
    EXPECT_EQ(probe.height, 720);
    // About 30 frames a second; a machine starved by other work drops some (the benchmark
    // measures that), never adds any.
    EXPECT_GE(double(probe.frameTimes.size()), 0.5 * 30 * recorded);
    EXPECT_LE(double(probe.frameTimes.size()), 30 * recorded + 3);
    EXPECT_GE(probe.videoDuration, 2.9);
    EXPECT_LE(probe.videoDuration, recorded + 0.1);
    EXPECT_TRUE(probe.audioCodec.isEmpty());
    // The picture moved: the frames are not all alike.
    std::set<int> lumas;
    for (double luma : probe.frameLumas)
        lumas.insert(int(luma));
    EXPECT_GE(lumas.size(), 10u);
}

// A recorder killed outright keeps the fragments written before the kill.
TEST(RecordingOnX11, ARecorderKilledAfterThreeSecondsLeavesAPlayableMovie) {
    MovingPictureWindow picture(QRect(0, 0, 1920, 1080));
    picture.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&picture));

    QProcess child;
    child.start(QStringLiteral(RECORDER_CRASH_CHILD), {});
    ASSERT_TRUE(child.waitForStarted());
    QString path;
    while (path.isEmpty() && child.state() == QProcess::Running) {
        if (!child.canReadLine() && !child.waitForReadyRead(10000))
            break;
        const QByteArray line = child.readLine().trimmed();
        if (line.startsWith("recording "))
            path = QString::fromLocal8Bit(line.mid(10));
    }
    ASSERT_FALSE(path.isEmpty()) << child.readAllStandardError().toStdString();
    QTest::qWait(3200);
    ::kill(static_cast<pid_t>(child.processId()), SIGKILL);
    ASSERT_TRUE(child.waitForFinished());
    EXPECT_EQ(child.exitStatus(), QProcess::CrashExit);

    const MovieProbe probe = probeMovie(path);
    ASSERT_TRUE(probe.opened);
    EXPECT_EQ(probe.videoCodec, QStringLiteral("h264"));
    ASSERT_FALSE(probe.frameTimes.empty());
    EXPECT_GE(probe.frameTimes.back(), 2.0);
    EXPECT_GE(probe.frameTimes.size(), 55u);
}

// System audio beside real grabs: the tone comes in real time on its own thread, as the
// sound server's buffers do, and becomes an AAC track as long as the video.
TEST(RecordingOnX11, SystemAudioBecomesAnAacTrackBesideTheGrabs) {
    auto x11 = X11CaptureBackend::open();
    ASSERT_TRUE(x11);
    x11->setAudioCaptureFactory([] { return std::make_unique<SineToneAudioCapture>(); });
    std::shared_ptr<ScreenCaptureBackend> backend = std::move(x11);
    RecordingService service(backend);
    RecordingConfiguration config;
    config.source = RecordingSource::fullScreen(backend->displays().first().displayID);
    config.resolution = QSizeF(640, 360);
    config.frameRate = 30;
    config.captureSystemAudio = true;
    ASSERT_FALSE(startAndWait(service, config));
    EXPECT_TRUE(service.hasAudioInput());
    QTest::qWait(2000);
    const QUrl url = service.stopRecording();

    const MovieProbe probe = probeMovie(url.toLocalFile());
    EXPECT_EQ(probe.audioCodec, QStringLiteral("aac"));
    EXPECT_EQ(probe.sampleRate, 48000);
    EXPECT_EQ(probe.channels, 2);
    // The sound thread may start a little after the first frame on a busy machine; the
    // track then begins where its first sample was captured, with no padding before it.
    EXPECT_GE(probe.audioStart, -0.01);
    EXPECT_LT(probe.audioStart, 0.3);
    // Within one AAC frame of priming silence (1024 samples).
    EXPECT_NEAR(probe.firstLoudSampleTime(0.05f), probe.audioStart, 0.025);
    EXPECT_NEAR(probe.audioStart + probe.audioDuration, probe.videoDuration, 0.15);
}
