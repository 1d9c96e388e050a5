#pragma once

#include <QRect>
#include <QString>

#include <cstdint>

// One top-level window that can be captured.
struct ShareableWindow {
    uint32_t windowID = 0;
    QString title;
    QRect frame; // global points, top-left origin
    bool isOnScreen = false;

    bool operator==(const ShareableWindow&) const = default;
};
