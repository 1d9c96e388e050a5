#pragma once

#include "Platform/ScreenCapture/CaptureStream.h"

#include <QList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

// A capture stream of synthetic content for tests: frames whose gray level and moving bar
// change with each frame, and a 440 Hz sine tone in 10 ms buffers. It either paces itself in
// real time on its own thread, or delivers only what a test hands it.
class FakeCaptureStream : public CaptureStream {
public:
    struct Options {
        // Generate frames (and audio when configured) on a thread of its own.
        bool generates = true;
        // Hold the start's completion until completeStart() is called.
        bool holdsStart = false;
        QString startError;
        QString addOutputError;
    };

    // What a stream was made with and how it was used, kept beyond the stream's life.
    struct Record {
        ContentFilter filter;
        StreamConfiguration configuration;
        QList<StreamOutputType> outputTypes;
        std::atomic<bool> started{false};
        std::atomic<bool> stopped{false};
        std::atomic<bool> alive{true};
        std::atomic<int> videoFrames{0};
        std::atomic<int> audioBuffers{0};
    };

    FakeCaptureStream(ContentFilter filter, StreamConfiguration configuration, Options options);
    ~FakeCaptureStream() override;

    std::shared_ptr<Record> record() const { return m_record; }

    void addOutput(CaptureStreamOutput* output, StreamOutputType type) override;
    void startCapture(std::function<void(const QString& error)> completion) override;
    void stopCapture() override;

    // For tests that drive the stream by hand.
    void completeStart(const QString& error = QString());
    void deliverVideo(VideoFrame frame);
    void deliverAudio(AudioBuffer buffer);
    // The stream ends by itself, as when its display goes away.
    void end(const QString& reason);

    // The synthetic frame number `index` at the stream's size.
    static QImage syntheticImage(QSize size, int index);
    // `frames` frames of the tone, starting `firstFrame` frames after the tone began.
    static AudioBuffer toneBuffer(std::int64_t firstFrame, int frames, MediaTime time);

private:
    void generate();

    std::shared_ptr<Record> m_record;
    Options m_options;
    std::mutex m_mutex;
    QList<CaptureStreamOutput*> m_videoOutputs;
    QList<CaptureStreamOutput*> m_audioOutputs;
    std::function<void(const QString&)> m_pendingStart;
    std::atomic<bool> m_running{false};
    std::thread m_thread;
};
