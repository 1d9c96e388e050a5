#pragma once

#include <QRect>
#include <QSize>

#include <cstdint>

// One display that can be captured.
struct ShareableDisplay {
    uint32_t displayID = 0; // the RandR output on X11
    QRect frame;            // global points, top-left origin (X11's root coordinates)
    QSize pixelSize;
    bool isPrimary = false;

    bool operator==(const ShareableDisplay&) const = default;
};
