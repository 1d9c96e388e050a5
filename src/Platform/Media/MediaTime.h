#pragma once

#include <chrono>

// Presentation times of captured samples: microseconds on the monotonic clock
// (CLOCK_MONOTONIC), so video from a screen grab and audio from the sound server share one
// timeline.
using MediaTime = std::chrono::microseconds;

// Now on the clock that presentation times are read from.
MediaTime mediaClockNow();

// Seconds as a double, for logs and tests.
inline double mediaSeconds(MediaTime time) {
    return std::chrono::duration<double>(time).count();
}
