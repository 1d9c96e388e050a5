#pragma once

#include "Platform/Media/AudioBuffer.h"

#include <QString>

#include <functional>

// The system's audio output, as a capture stream records it: buffers of interleaved float
// samples, 48 kHz stereo, whose presentation times run on the media clock (mediaClockNow)
// without gaps or overlaps.
class AudioCapture {
public:
    // Called on the capture's own thread, one buffer at a time, in order.
    using BufferHandler = std::function<void(AudioBuffer buffer)>;

    static constexpr int sampleRate = 48000;
    static constexpr int channels = 2;

    virtual ~AudioCapture() = default;

    // Starts delivering buffers to `handler`. Returns false, with errorText() saying why,
    // when the capture cannot start. A capture that runs already is left as it is.
    virtual bool start(BufferHandler handler) = 0;
    // Stops; once it returns the handler is not called again. Safe to call when stopped.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
    virtual QString errorText() const = 0;
};
