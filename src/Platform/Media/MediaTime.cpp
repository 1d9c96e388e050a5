/*
 * Reads the steady clock and truncates it to whole microseconds.
 */
#include "Platform/Media/MediaTime.h"

MediaTime mediaClockNow() {
    return std::chrono::duration_cast<MediaTime>(
        std::chrono::steady_clock::now().time_since_epoch());
}
