#pragma once

#include "Platform/AudioCapture/AudioCapture.h"

#include <atomic>
#include <mutex>
#include <thread>

// A capture for tests and for machines without a sound server: a sine tone in real time,
// in buffers of `bufferFrames` frames from a thread of its own.
class SineToneAudioCapture : public AudioCapture {
public:
    explicit SineToneAudioCapture(double frequency = 440, float amplitude = 0.25f,
                                  int bufferFrames = 480);
    ~SineToneAudioCapture() override;

    bool start(BufferHandler handler) override;
    void stop() override;
    bool isRunning() const override;
    QString errorText() const override;

private:
    void run(BufferHandler handler);

    double frequency_;
    float amplitude_;
    int bufferFrames_;
    std::atomic<bool> running_{false};
    std::thread thread_;
    std::mutex startStop_;
};
