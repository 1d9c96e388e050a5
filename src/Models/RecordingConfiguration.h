#pragma once

#include "Platform/ScreenCapture/ShareableWindow.h"

#include <QColor>
#include <QRectF>
#include <QSizeF>

#include <cstdint>
#include <variant>

// What a recording records: a whole display, one window, or a region of a display.
class RecordingSource {
public:
    enum class Kind { fullScreen, window, region };

    static RecordingSource fullScreen(uint32_t displayID);
    static RecordingSource window(const ShareableWindow& window);
    // `rect` in points of the display, from its top-left corner.
    static RecordingSource region(const QRectF& rect, uint32_t displayID);

    Kind kind() const;
    // The display of a fullScreen or region source; 0 for a window.
    uint32_t displayID() const;
    // The window of a window source; empty otherwise.
    ShareableWindow shareableWindow() const;
    // The rectangle of a region source; empty otherwise.
    QRectF rect() const;

private:
    struct FullScreen {
        uint32_t displayID;
    };
    struct Region {
        QRectF rect;
        uint32_t displayID;
    };
    using Payload = std::variant<FullScreen, ShareableWindow, Region>;
    explicit RecordingSource(Payload payload)
        : m_payload(std::move(payload)) {}
    Payload m_payload;
};

enum class RecordingState { idle, recording, paused };

// The recorder's settings, as the recording setup hands them over.
struct RecordingConfiguration {
    RecordingSource source = RecordingSource::fullScreen(0);
    QSizeF resolution;
    int frameRate = 30;
    bool captureSystemAudio = false;
    // Carried for the setup sheet; the recorder does not read them.
    bool captureMicAudio = false;
    bool showCursor = true;
    bool highlightCursor = false;
    QColor cursorHighlightColor = QColor(255, 204, 0);
};

// "idle", "recording", "paused".
QString recordingStateName(RecordingState state);
