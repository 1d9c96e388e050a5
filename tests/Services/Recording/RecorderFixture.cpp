/*
 * Sets up a RecordingService over a fake backend and a hand-driven ticker, and feeds it pictures.
 * The constructor wires these together, start turns the completion callback into a returned error,
 * and deliverFrames pushes pictures through the live stream, reading the delegate's counts to
 * learn when one has been handled. Frames can be delivered only after a successful start, because
 * the stream and the delegate must both exist.
 */
#include "RecorderFixture.h"

#include <QDir>
#include <QTest>

#include <gtest/gtest.h>

#include <cctype>

RecorderFixture::RecorderFixture(FakeCaptureStream::Options options)
    : backend(std::make_shared<FakeCaptureBackend>(
          QList<ShareableDisplay>{
              {firstDisplay, QRect(0, 0, 1440, 900), QSize(1440, 900), true},
              {secondDisplay, QRect(1440, 0, 1920, 1080), QSize(1920, 1080), false}},
          QList<ShareableWindow>{window()})) {
    // Set before any start, so the first stream is already made under these options.
    backend->setStreamOptions(options);
    auto manual = std::make_unique<ManualSecondTicker>();
    // The pointer is taken before the move: the service then owns the ticker, and `ticker` is
    // valid only as long as the service lives.
    ticker = manual.get();
    service = std::make_unique<RecordingService>(backend, std::move(manual));
}

FakeCaptureStream::Options RecorderFixture::manualStreams() {
    FakeCaptureStream::Options options;
    options.generates = false;
    return options;
}

FakeCaptureStream::Options RecorderFixture::generatedStreams() {
    return FakeCaptureStream::Options{};
}

ShareableWindow RecorderFixture::window() {
    return {77, QStringLiteral("Notes"), QRect(200, 100, 640, 480), true};
}

RecordingConfiguration RecorderFixture::configuration(RecordingSource source, QSizeF resolution,
                                                      int frameRate, bool systemAudio) {
    RecordingConfiguration config;
    config.source = std::move(source);
    config.resolution = resolution;
    config.frameRate = frameRate;
    config.captureSystemAudio = systemAudio;
    config.showCursor = true;
    return config;
}

std::exception_ptr RecorderFixture::start(const RecordingConfiguration& config) {
    bool done = false;
    std::exception_ptr error;
    service->startRecording(config, nullptr, [&](std::exception_ptr e) {
        error = e;
        done = true;
    });
    if (!QTest::qWaitFor([&] { return done; }, 10000))
        ADD_FAILURE() << "the start never completed";
    return error;
}

void RecorderFixture::deliverFrames(int count) {
    const StreamOutputDelegate* delegate = service->streamDelegate();
    ASSERT_TRUE(delegate && stream());
    // `delivered` outlives the call, so times keep rising across calls: after three frames, the
    // next is stamped 3 * 33 = 99 ms after the first.
    for (int i = 0; i < count; ++i, ++delivered) {
        // A paused delegate drops the frame, so there is no writer to wait for.
        if (!delegate->isPaused() && delegate->sessionStarted()) {
            ASSERT_TRUE(QTest::qWaitFor([&] { return delegate->isReadyForMoreVideo(); }, 5000));
        }
        // Read before the delivery, so a frame handled at once still shows as a rise. Appended and
        // dropped are summed because either outcome ends the wait.
        const auto before = delegate->counts();
        stream()->deliverVideo(
            {FakeCaptureStream::syntheticImage(stream()->record()->configuration.size, delivered),
             firstFrameTime + std::chrono::milliseconds(33 * delivered)});
        ASSERT_TRUE(QTest::qWaitFor(
            [&] {
                const auto now = delegate->counts();
                return now.appendedVideo + now.droppedVideo >
                       before.appendedVideo + before.droppedVideo;
            },
            5000));
    }
}

std::shared_ptr<FakeCaptureStream::Record> RecorderFixture::lastRecord() const {
    // Null until a first stream has been made.
    const auto records = backend->streamRecords();
    return records.isEmpty() ? nullptr : records.last();
}

QStringList recordingFiles() {
    return QDir(QDir::tempPath())
        .entryList({QStringLiteral("Lumeran_Recording_*.mp4")}, QDir::Files);
}

std::string caseName(const char* what) {
    std::string name;
    bool upper = false;
    for (const char* c = what; *c; ++c) {
        // The cast matters where char is signed: std::isalnum is undefined for negative values
        // other than EOF.
        if (std::isalnum(static_cast<unsigned char>(*c))) {
            name += upper ? char(std::toupper(static_cast<unsigned char>(*c))) : *c;
            upper = false;
        } else {
            // Leading punctuation does not capitalise the first letter.
            upper = !name.empty();
        }
    }
    return name;
}
