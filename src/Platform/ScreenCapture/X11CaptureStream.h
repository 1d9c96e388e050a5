#pragma once

#include "Platform/ScreenCapture/CaptureStream.h"

#include <QList>

#include <atomic>
#include <memory>
#include <mutex>
#include <thread>

class AudioCapture;
class SharedMemoryPool;
class X11CaptureBackend;

// Grabs a display, a part of it or a window's area from the X root on a thread of its own,
// through reused shared-memory segments (plain GetImage without MIT-SHM), with the XFixes
// cursor drawn in when asked, scaled to the configured size; the system's audio beside them
// when the stream was made with an audio capture.
//
// A frame is grabbed at most once every minimum frame interval; when a grab runs late the
// missed ticks are skipped, not caught up in a burst. The stream ends by itself when its
// display is unplugged, its window is closed or a grab fails.
class X11CaptureStream : public CaptureStream {
public:
    X11CaptureStream(std::unique_ptr<X11CaptureBackend> connection, ContentFilter filter,
                     StreamConfiguration configuration,
                     std::unique_ptr<AudioCapture> audio = nullptr);
    ~X11CaptureStream() override;

    void addOutput(CaptureStreamOutput* output, StreamOutputType type) override;
    void startCapture(std::function<void(const QString& error)> completion) override;
    void stopCapture() override;

    // Ticks on which no frame could be delivered (the grab ran late or every buffer was busy).
    int skippedFrames() const { return m_skipped; }

private:
    void run(std::function<void(const QString&)> completion);
    // The root area to grab now; empty with `error` set when the content is gone.
    QRect currentArea(QString& error);
    bool displayStillThere();
    VideoFrame grab(const QRect& area, QString& error);
    QImage grabPixels(const QRect& area, QString& error);
    QImage scaled(const QImage& image);
    void stopWith(const QString& reason);

    bool startAudio(QString& error);

    std::unique_ptr<X11CaptureBackend> m_x;
    std::unique_ptr<AudioCapture> m_audio;
    ContentFilter m_filter;
    StreamConfiguration m_configuration;
    std::shared_ptr<SharedMemoryPool> m_pool;

    std::mutex m_mutex;
    QList<CaptureStreamOutput*> m_outputs;
    QList<CaptureStreamOutput*> m_audioOutputs;
    std::atomic<bool> m_running{false};
    std::atomic<int> m_skipped{0};
    std::thread m_thread;
};
