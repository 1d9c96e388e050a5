#pragma once

#include "Platform/Media/AudioBuffer.h"
#include "Platform/Media/MediaTime.h"
#include "Platform/Media/VideoFrame.h"
#include "Platform/ScreenCapture/ShareableDisplay.h"
#include "Platform/ScreenCapture/ShareableWindow.h"

#include <QRectF>
#include <QSize>
#include <QString>

#include <functional>
#include <optional>

// What a capture stream shows: one display, or one window wherever it is.
struct ContentFilter {
    std::optional<ShareableDisplay> display;
    std::optional<ShareableWindow> window;

    static ContentFilter ofDisplay(const ShareableDisplay& display) { return {display, {}}; }
    static ContentFilter ofWindow(const ShareableWindow& window) { return {{}, window}; }
};

struct StreamConfiguration {
    // The size of every frame, in pixels.
    QSize size;
    // Frames come no closer together than this.
    MediaTime minimumFrameInterval{1'000'000 / 60};
    bool showsCursor = true;
    bool capturesAudio = false;
    // The area of the display to show, in its points from its top-left corner; the whole
    // display or window when empty.
    std::optional<QRectF> sourceRect;
};

enum class StreamOutputType { screen, audio };

// Receives a stream's samples. Called on the stream's own threads, video and audio possibly
// at the same time, so a receiver serialises them itself.
class CaptureStreamOutput {
public:
    virtual ~CaptureStreamOutput() = default;
    virtual void didOutputVideo(VideoFrame frame) = 0;
    virtual void didOutputAudio(AudioBuffer buffer) = 0;
    // The stream ended by itself: the display went away, the window closed, a grab failed.
    // Not called after stopCapture().
    virtual void didStop(const QString& reason) = 0;
};

// A running capture of a display or a window: frames at most every minimum frame interval,
// scaled to the configured size and stamped on the media clock, and the system's audio when
// asked for.
class CaptureStream {
public:
    virtual ~CaptureStream() = default;

    // Throws ScreenCaptureError when the stream cannot deliver that type (audio without an
    // audio source) or the stream has started already. `output` must outlive the stream's
    // capture.
    virtual void addOutput(CaptureStreamOutput* output, StreamOutputType type) = 0;
    // Starts the capture; `completion` gets an empty text once the first grab worked, or why
    // it failed. It runs on the stream's thread.
    virtual void startCapture(std::function<void(const QString& error)> completion) = 0;
    // Stops the capture and waits until no output is being called any more.
    virtual void stopCapture() = 0;
};
