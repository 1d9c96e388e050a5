#pragma once

#include "Platform/AudioCapture/AudioCapture.h"

#include <memory>
#include <mutex>

// The system's audio from the monitor source of the sound server's default sink, through
// libpulse (PipeWire's pulse server serves it too). The server is the one libpulse finds
// itself: $PULSE_SERVER, else the user's session server. Buffers come from libpulse's own
// thread.
class PulseAudioCapture : public AudioCapture {
public:
    PulseAudioCapture();
    ~PulseAudioCapture() override;

    bool start(BufferHandler handler) override;
    void stop() override;
    bool isRunning() const override;
    QString errorText() const override;

    // The name of the source being recorded, once started.
    QString sourceName() const;

private:
    struct Connection;
    std::unique_ptr<Connection> connection_;
    mutable std::mutex mutex_;
    QString error_;
    QString source_;
};
