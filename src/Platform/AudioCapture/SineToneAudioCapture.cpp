/*
 * Generates a steady sine tone on a thread of its own and delivers it at the pace of a real
 * capture, with times counted from the moment the thread began.
 */
#include "Platform/AudioCapture/SineToneAudioCapture.h"

#include <chrono>
#include <cmath>
#include <numbers>

// A buffer size of zero or less becomes 480 frames, 10 ms, since an empty buffer would never
// advance the clock.
SineToneAudioCapture::SineToneAudioCapture(double frequency, float amplitude, int bufferFrames)
    : frequency_(frequency)
    , amplitude_(amplitude)
    , bufferFrames_(bufferFrames > 0 ? bufferFrames : 480) {}

SineToneAudioCapture::~SineToneAudioCapture() {
    stop();
}

bool SineToneAudioCapture::start(BufferHandler handler) {
    std::lock_guard lock(startStop_);
    if (running_)
        return true;
    running_ = true;
    thread_ = std::thread([this, handler = std::move(handler)] { run(handler); });
    return true;
}

// Joins the thread, so the handler must not call it.
void SineToneAudioCapture::stop() {
    std::lock_guard lock(startStop_);
    running_ = false;
    if (thread_.joinable())
        thread_.join();
}

bool SineToneAudioCapture::isRunning() const {
    return running_;
}

QString SineToneAudioCapture::errorText() const {
    return {};
}

void SineToneAudioCapture::run(BufferHandler handler) {
    const MediaTime start = mediaClockNow();
    std::int64_t frames = 0;
    while (running_) {
        AudioBuffer buffer;
        buffer.channels = channels;
        buffer.sampleRate = sampleRate;
        buffer.presentationTime = start + MediaTime(frames * 1'000'000 / sampleRate);
        buffer.samples.resize(static_cast<std::size_t>(bufferFrames_) * channels);
        for (int i = 0; i < bufferFrames_; ++i) {
            // Counted from the start of the tone, not of the buffer, so the wave continues without
            // a click at buffer borders.
            const double t = static_cast<double>(frames + i) / sampleRate;
            const auto value =
                static_cast<float>(amplitude_ * std::sin(2 * std::numbers::pi * frequency_ * t));
            for (int c = 0; c < channels; ++c)
                buffer.samples[static_cast<std::size_t>(i) * channels + c] = value;
        }
        frames += bufferFrames_;
        // A real capture hands a buffer over once its last sample has been played.
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(
            start + MediaTime(frames * 1'000'000 / sampleRate)));
        // Checked again because stop() may have come during the sleep; the finished buffer is then
        // dropped.
        if (!running_)
            break;
        handler(std::move(buffer));
    }
}
