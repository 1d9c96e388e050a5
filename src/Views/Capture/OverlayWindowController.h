#pragma once

#include "Services/Capture/FrozenScreen.h"
#include "Views/Capture/RegionSelectionState.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <functional>
#include <optional>

class CaptureService;
class OverlayWindow;
class QScreen;

// Covers every screen with a selection overlay and hands the dragged rectangle, in global
// points with a bottom-left origin, to the completion; Escape hands none.
class OverlayWindowController : public QObject {
    Q_OBJECT

public:
    using Completion = std::function<void(std::optional<QRectF>)>;

    explicit OverlayWindowController(CaptureService& captureService);
    OverlayWindowController();
    ~OverlayWindowController() override;

    // Grabs each screen once, then opens one overlay per screen. The completion runs at most
    // once, after the overlays are gone.
    void show(Completion completion);
    // Takes every overlay off the screen; the completion stays.
    void dismiss();

    QList<OverlayWindow*> panels() const;
    RegionSelectionState& selectionState() { return *m_selectionState; }
    // The screens as they were when the overlay opened; crop the selection from these, so the
    // capture never contains the overlay.
    const FrozenScreens& frozenScreens() const { return m_frozenScreens; }

private:
    void createPanel(QScreen* screen);
    void finish(std::optional<QRectF> rect);

    CaptureService& m_captureService;
    QList<QPointer<OverlayWindow>> m_panels;
    Completion m_completion;
    QPointer<RegionSelectionState> m_selectionState;
    FrozenScreens m_frozenScreens;
};
