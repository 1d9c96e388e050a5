/*
 * Covers the screens with overlay panels and hands the outcome, a rectangle or nothing, to the
 * caller's completion. show resets the shared selection state, freezes the screens and then
 * creates the panels. A finished selection and Escape both go through the state's completion to
 * finish, which takes the panels down before it calls the caller.
 */
#include "Views/Capture/OverlayWindowController.h"

#include "Platform/Console.h"
#include "Platform/ScreenCapture/ScreenGeometry.h"
#include "Services/Capture/CaptureService.h"
#include "Views/Capture/OverlayWindow.h"
#include "Views/Capture/RegionSelectionState.h"

#include <QGuiApplication>
#include <QScreen>

OverlayWindowController::OverlayWindowController(CaptureService& captureService)
    : m_captureService(captureService)
    , m_selectionState(new RegionSelectionState) {}

OverlayWindowController::OverlayWindowController()
    : OverlayWindowController(CaptureService::shared()) {}

OverlayWindowController::~OverlayWindowController() {
    dismiss();
    // The destructor may run inside the state's own completion: delete it once that is over.
    if (m_selectionState)
        m_selectionState->deleteLater();
}

void OverlayWindowController::show(Completion completion) {
    m_completion = std::move(completion);
    m_selectionState->reset();
    // The state is deleted later than this controller, so its callback holds a guarded pointer and
    // does nothing once the controller is gone.
    QPointer<OverlayWindowController> self(this);
    m_selectionState->setOnComplete([self](std::optional<QRectF> rect) {
        if (self)
            self->finish(rect);
    });

    // The screens are grabbed before the panels are shown, so that the panels are not in the
    // pictures. A failure is not fatal: the panels then get a null image and paint black.
    try {
        m_frozenScreens = m_captureService.freezeScreens();
    } catch (const std::exception& error) {
        Console::warn(QStringLiteral("Could not grab the screens: %1").arg(error.what()));
        m_frozenScreens.clear();
    }
    for (QScreen* screen : QGuiApplication::screens())
        createPanel(screen);
    if (!m_panels.isEmpty() && m_panels.first()) {
        OverlayWindow* first = m_panels.first();
        first->activateWindow();
        first->setFocus(Qt::ActiveWindowFocusReason);
        // The windows bypass the window manager, which therefore may not give them keyboard focus;
        // the grab lets Escape reach the first panel.
        first->grabKeyboard();
    }
}

void OverlayWindowController::createPanel(QScreen* screen) {
    // The frozen frame of the display at this screen's place.
    QImage frame;
    double bestArea = 0;
    for (const FrozenScreen& frozen : m_frozenScreens) {
        const double area = ScreenGeometry::overlapArea(frozen.display.frame, screen->geometry());
        // The largest overlap wins and a tie keeps the earlier display. Starting from 0 with a
        // strict comparison, a display that does not overlap is never taken and the frame stays
        // null.
        if (area > bestArea) {
            bestArea = area;
            frame = frozen.image;
        }
    }
    auto* panel = new OverlayWindow(screen, m_selectionState, frame);
    QPointer<RegionSelectionState> state(m_selectionState);
    panel->setEscapeHandler([state] {
        if (state)
            state->complete(std::nullopt);
    });
    panel->show();
    panel->raise();
    m_panels.append(panel);
}

void OverlayWindowController::dismiss() {
    for (const QPointer<OverlayWindow>& panel : std::as_const(m_panels)) {
        if (!panel)
            continue;
        // Called for each panel, although only the first one took the keyboard in show.
        panel->releaseKeyboard();
        panel->hide();
        // Never deleted inside its own event handler, where this often runs.
        panel->deleteLater();
    }
    // With the list empty, a second call does nothing, as when the destructor runs after finish.
    m_panels.clear();
}

QList<OverlayWindow*> OverlayWindowController::panels() const {
    QList<OverlayWindow*> list;
    for (const QPointer<OverlayWindow>& panel : m_panels)
        if (panel)
            list.append(panel);
    return list;
}

void OverlayWindowController::finish(std::optional<QRectF> rect) {
    // Taken out first: the completion may drop this controller.
    const Completion completion = std::move(m_completion);
    // A moved-from std::function has an unspecified value; clearing it ensures that a second
    // finish calls nobody.
    m_completion = nullptr;
    dismiss();
    if (completion)
        completion(rect);
}
