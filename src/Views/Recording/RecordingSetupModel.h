#pragma once

#include "Models/RecordingConfiguration.h"
#include "Platform/ScreenCapture/ShareableDisplay.h"
#include "Platform/ScreenCapture/ShareableWindow.h"

#include <QList>
#include <QObject>
#include <QSize>
#include <QString>

#include <cstdint>
#include <functional>
#include <optional>

// The state of the recording setup sheet and the configuration it hands over. Every sheet
// starts from the same fixed choices; the settings' recording defaults are not read here.
class RecordingSetupModel : public QObject {
    Q_OBJECT

public:
    enum class SourceType { fullScreen, window, region };
    enum class ResolutionPreset { original, hd1080, hd720 };

    // "Full Screen", "Window", "Region".
    static QString rawValue(SourceType type);
    static std::optional<SourceType> sourceTypeFromRawValue(const QString& raw);
    static QList<SourceType> allSourceTypes();
    // "Original", "1080p", "720p".
    static QString rawValue(ResolutionPreset preset);
    static std::optional<ResolutionPreset> resolutionPresetFromRawValue(const QString& raw);
    static QList<ResolutionPreset> allResolutionPresets();
    // None for "Original", which takes the selected display's size.
    static std::optional<QSize> size(ResolutionPreset preset);

    struct ShareableContent {
        QList<ShareableDisplay> displays;
        QList<ShareableWindow> windows;
    };
    // The displays and on-screen windows on offer; throws when the platform cannot answer.
    using ContentFetch = std::function<ShareableContent()>;
    // The main display's identifier, for a start without a selected display.
    using MainDisplayID = std::function<uint32_t()>;

    RecordingSetupModel(ContentFetch fetchContent, MainDisplayID mainDisplayID,
                        QObject* parent = nullptr);

    // Fills the lists and selects the first display. A failed fetch changes nothing and
    // says nothing.
    void loadSources();

    // What "Start Recording" hands over; none for the window source without a window.
    std::optional<RecordingConfiguration> configuration() const;

    // "Display 2 (2560x1440)" for the display at `index` (0-based) of the list.
    static QString displayLabel(int index, const ShareableDisplay& display);
    // The window's title, or "Untitled".
    static QString windowLabel(const ShareableWindow& window);

    bool showsDisplayPicker() const;
    bool showsWindowPicker() const { return m_sourceType == SourceType::window; }
    bool showsRegionNote() const { return m_sourceType == SourceType::region; }

    SourceType sourceType() const { return m_sourceType; }
    void setSourceType(SourceType type);
    std::optional<ShareableDisplay> selectedDisplay() const { return m_selectedDisplay; }
    void setSelectedDisplay(const std::optional<ShareableDisplay>& display);
    std::optional<ShareableWindow> selectedWindow() const { return m_selectedWindow; }
    void setSelectedWindow(const std::optional<ShareableWindow>& window);
    QList<ShareableDisplay> availableDisplays() const { return m_availableDisplays; }
    QList<ShareableWindow> availableWindows() const { return m_availableWindows; }

    bool captureSystemAudio() const { return m_captureSystemAudio; }
    void setCaptureSystemAudio(bool on) { m_captureSystemAudio = on; }
    bool captureMicAudio() const { return m_captureMicAudio; }
    void setCaptureMicAudio(bool on) { m_captureMicAudio = on; }
    bool showWebcam() const { return m_showWebcam; }
    void setShowWebcam(bool on) { m_showWebcam = on; }
    ResolutionPreset resolution() const { return m_resolution; }
    void setResolution(ResolutionPreset preset) { m_resolution = preset; }
    int frameRate() const { return m_frameRate; }
    void setFrameRate(int framesPerSecond) { m_frameRate = framesPerSecond; }
    bool showCursor() const { return m_showCursor; }
    void setShowCursor(bool on);
    bool highlightCursor() const { return m_highlightCursor; }
    void setHighlightCursor(bool on) { m_highlightCursor = on; }
    int countdownSeconds() const { return m_countdownSeconds; }
    void setCountdownSeconds(int seconds) { m_countdownSeconds = seconds; }

signals:
    // The source, the lists or the selections changed: the pickers shown may differ.
    void sourcesChanged();
    void showCursorChanged(bool on);

private:
    ContentFetch m_fetchContent;
    MainDisplayID m_mainDisplayID;

    SourceType m_sourceType = SourceType::fullScreen;
    std::optional<ShareableDisplay> m_selectedDisplay;
    std::optional<ShareableWindow> m_selectedWindow;
    QList<ShareableDisplay> m_availableDisplays;
    QList<ShareableWindow> m_availableWindows;
    bool m_captureSystemAudio = true;
    bool m_captureMicAudio = false;
    bool m_showWebcam = false;
    ResolutionPreset m_resolution = ResolutionPreset::original;
    int m_frameRate = 30;
    bool m_showCursor = true;
    bool m_highlightCursor = false;
    int m_countdownSeconds = 3;
};
