#pragma once

#include "Platform/MovieWriter/MovieWriter.h"
#include "Platform/ScreenCapture/CaptureStream.h"
#include "Services/Recording/SerialQueue.h"

#include <atomic>
#include <functional>
#include <memory>

// Hands a capture stream's samples to the movie writer. The stream calls in on its own
// threads; every sample then passes one serial worker, so the session starts exactly once, at
// the first screen frame that arrives while the writer is writing, and before any append.
//
// Dropped: everything that arrives while paused; screen frames while the writer is not writing;
// audio without an audio input or before the session has started; any sample the writer's input is
// not ready for; everything after finishAppending().
class StreamOutputDelegate : public CaptureStreamOutput {
public:
    // `appendsAudio` says whether the writer's audio input is to be fed.
    StreamOutputDelegate(std::shared_ptr<MovieWriter> writer, bool appendsAudio);
    ~StreamOutputDelegate() override;

    bool isPaused() const { return m_paused; }
    void setPaused(bool paused) { m_paused = paused; }
    bool sessionStarted() const { return m_sessionStarted; }
    bool appendsAudio() const { return m_appendsAudio; }
    // Whether the writer would take a screen frame now.
    bool isReadyForMoreVideo() const { return m_writer->isReadyForMoreVideo(); }

    // Called on the stream's thread when the stream ends by itself.
    void setStopHandler(std::function<void(const QString& reason)> handler);

    // Waits until every sample handed over so far has been handled, then refuses the rest.
    void finishAppending();

    struct Counts {
        int appendedVideo = 0;
        int droppedVideo = 0;
        int appendedAudio = 0;
        int droppedAudio = 0;
    };
    // Complete once finishAppending() has returned.
    Counts counts() const;

    void didOutputVideo(VideoFrame frame) override;
    void didOutputAudio(AudioBuffer buffer) override;
    void didStop(const QString& reason) override;

private:
    void handleVideo(VideoFrame frame);
    void handleAudio(AudioBuffer buffer);

    const std::shared_ptr<MovieWriter> m_writer;
    const bool m_appendsAudio;
    std::atomic<bool> m_paused{false};
    std::atomic<bool> m_sessionStarted{false};
    std::atomic<bool> m_finished{false};
    std::atomic<int> m_appendedVideo{0};
    std::atomic<int> m_droppedVideo{0};
    std::atomic<int> m_appendedAudio{0};
    std::atomic<int> m_droppedAudio{0};
    std::mutex m_stopMutex;
    std::function<void(const QString&)> m_stopHandler;
    SerialQueue m_queue;
};
