#pragma once

#include "Platform/Media/MediaTime.h"

#include <cstddef>
#include <vector>

// A run of audio: interleaved 32-bit float samples in [-1, 1], `channels` per frame, and the
// presentation time of its first frame.
struct AudioBuffer {
    std::vector<float> samples;
    int channels = 2;
    int sampleRate = 48000;
    MediaTime presentationTime{0};

    std::size_t frameCount() const {
        return channels > 0 ? samples.size() / static_cast<std::size_t>(channels) : 0;
    }
    // The time just after the last frame.
    MediaTime endTime() const {
        if (sampleRate <= 0)
            return presentationTime;
        return presentationTime +
               MediaTime(static_cast<MediaTime::rep>(frameCount()) * 1'000'000 / sampleRate);
    }
};
