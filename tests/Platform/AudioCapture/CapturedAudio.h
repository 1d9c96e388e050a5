#pragma once

#include "Platform/AudioCapture/AudioCapture.h"

#include <QString>

#include <cmath>
#include <condition_variable>
#include <mutex>
#include <vector>

// Collects the buffers that a capture hands over on its own thread.
class CapturedAudio {
public:
    AudioCapture::BufferHandler handler() {
        return [this](AudioBuffer buffer) {
            std::lock_guard lock(mutex_);
            buffers_.push_back(std::move(buffer));
            arrived_.notify_all();
        };
    }

    // Waits until `done` holds for the buffers, for at most `seconds`.
    template <typename Done>
    bool waitFor(Done done, double seconds) {
        std::unique_lock lock(mutex_);
        return arrived_.wait_for(lock, std::chrono::duration<double>(seconds),
                                 [&] { return done(buffers_); });
    }

    std::vector<AudioBuffer> buffers() const {
        std::lock_guard lock(mutex_);
        return buffers_;
    }

private:
    mutable std::mutex mutex_;
    std::condition_variable arrived_;
    std::vector<AudioBuffer> buffers_;
};

// The problem with a run of buffers: formats other than 48 kHz stereo, or times that do not
// follow on from the buffer before. Empty when they are a seamless stream.
inline QString streamProblem(const std::vector<AudioBuffer>& buffers) {
    for (std::size_t i = 0; i < buffers.size(); ++i) {
        const AudioBuffer& b = buffers[i];
        if (b.sampleRate != 48000 || b.channels != 2 || b.frameCount() == 0)
            return QStringLiteral("buffer %1 has %2 Hz, %3 channels, %4 frames")
                .arg(i)
                .arg(b.sampleRate)
                .arg(b.channels)
                .arg(b.frameCount());
        if (i > 0) {
            const auto step = (b.presentationTime - buffers[i - 1].endTime()).count();
            if (std::abs(step) > 1)
                return QStringLiteral("buffer %1 is %2 us off").arg(i).arg(step);
        }
    }
    return {};
}

inline double rms(const std::vector<AudioBuffer>& buffers) {
    double sum = 0;
    std::size_t n = 0;
    for (const AudioBuffer& b : buffers)
        for (float s : b.samples) {
            sum += static_cast<double>(s) * s;
            ++n;
        }
    return n == 0 ? 0 : std::sqrt(sum / static_cast<double>(n));
}

// The tone's frequency from the rising zero crossings of the first channel.
inline double frequencyOf(const std::vector<AudioBuffer>& buffers) {
    std::vector<float> left;
    for (const AudioBuffer& b : buffers)
        for (std::size_t i = 0; i < b.frameCount(); ++i)
            left.push_back(b.samples[i * 2]);
    int crossings = 0;
    for (std::size_t i = 1; i < left.size(); ++i)
        if (left[i - 1] < 0 && left[i] >= 0)
            ++crossings;
    return left.empty() ? 0 : crossings * 48000.0 / static_cast<double>(left.size());
}
