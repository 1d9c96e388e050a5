#pragma once

#include "Platform/ScreenCapture/ScreenCaptureBackend.h"
#include "Services/Capture/FrozenScreen.h"

#include <QImage>
#include <QObject>
#include <QRectF>

#include <cstdint>
#include <memory>
#include <optional>

// Screenshots of displays, windows and regions. Errors are CaptureError, or the platform's
// ScreenCaptureError passed through unchanged.
class CaptureService : public QObject {
    Q_OBJECT

public:
    // The instance over the backend the environment chooses.
    static CaptureService& shared();

    explicit CaptureService(std::shared_ptr<ScreenCaptureBackend> backend);

    // `rect` is in global points with a bottom-left origin at the primary display's lower-left
    // corner, as the selection overlay hands it. The display is `displayID` when it matches one,
    // else the one that holds most of the rectangle. The image is twice the rectangle's whole
    // point size, without the cursor. With `frozen` the pixels come from those frames instead
    // of a new grab.
    QImage captureRegion(const QRectF& rect, std::optional<uint32_t> displayID = std::nullopt,
                         const FrozenScreens* frozen = nullptr);

    // A whole display (the primary one without an identifier) at its pixel size.
    QImage captureFullScreen(std::optional<uint32_t> displayID = std::nullopt);
    // The window's area as it shows on screen now, at its pixel size.
    QImage captureWindow(const ShareableWindow& window);
    QList<ShareableDisplay> getAvailableDisplays();
    QList<ShareableWindow> getOnScreenWindows();

    // Every display grabbed once, for an overlay to show and crop from.
    FrozenScreens freezeScreens();

    ScreenCaptureBackend& backend() { return *m_backend; }

private:
    std::shared_ptr<ScreenCaptureBackend> m_backend;
};
