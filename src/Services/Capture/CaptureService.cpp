/*
 * Picks a display, converts the requested area to that display's own coordinates and has the
 * backend grab it. Display and window frames have a top-left origin while captureRegion() receives
 * a bottom-left one, so frames are flipped against the primary display before areas are compared.
 * The display list is fetched anew for each capture unless frozen screens supply it, and the
 * chosen display is a pointer into that local list. freezeScreens() makes the frames that
 * captureRegion() can later crop from.
 */
#include "Services/Capture/CaptureService.h"

#include "Platform/ScreenCapture/ScreenGeometry.h"
#include "Services/Capture/CaptureError.h"

#include <algorithm>
#include <cmath>

namespace {

// The list must not be empty, because first() is the fallback when no display is marked primary.
// The result refers into the list and lives no longer than it.
const ShareableDisplay& primaryOf(const QList<ShareableDisplay>& displays) {
    const auto it = std::find_if(displays.begin(), displays.end(),
                                 [](const ShareableDisplay& d) { return d.isPrimary; });
    return it != displays.end() ? *it : displays.first();
}

// The display that holds most of `rect` (global, bottom-left), or none.
const ShareableDisplay* displayHolding(const QList<ShareableDisplay>& displays,
                                       const QRectF& rect) {
    const QRectF primary = primaryOf(displays).frame;
    const ShareableDisplay* best = nullptr;
    double bestArea = 0;
    for (const ShareableDisplay& display : displays) {
        const double area =
            ScreenGeometry::overlapArea(rect, ScreenGeometry::toBottomLeft(display.frame, primary));
        // Strictly greater, so a tie keeps the earlier display and a rectangle that overlaps none
        // gives null.
        if (area > bestArea) {
            best = &display;
            bestArea = area;
        }
    }
    return best;
}

} // namespace

CaptureService& CaptureService::shared() {
    // Created on first use and never deleted, so its destructor does not run at exit.
    static CaptureService* instance = new CaptureService(
        std::shared_ptr<ScreenCaptureBackend>(ScreenCaptureBackend::createDefault()));
    return *instance;
}

CaptureService::CaptureService(std::shared_ptr<ScreenCaptureBackend> backend)
    : m_backend(std::move(backend)) {}

QImage CaptureService::captureRegion(const QRectF& rect, std::optional<uint32_t> displayID,
                                     const FrozenScreens* frozen) {
    // Checked first because a NaN size would pass the "smaller than one" test below and reach the
    // conversion to int.
    if (!ScreenGeometry::isFinite(rect))
        throw CaptureError::captureFailure(
            QStringLiteral("The selection is not a finite rectangle"));
    // Fractions of a point are dropped: a selection of 100.7 x 50.2 counts as 100 x 50 and gives a
    // 200 x 100 image.
    const double width = std::trunc(rect.width());
    const double height = std::trunc(rect.height());
    if (width < 1 || height < 1)
        throw CaptureError::captureFailure(
            QStringLiteral("The selection is smaller than one point"));
    const QSize outputSize(int(width) * 2, int(height) * 2);

    QList<ShareableDisplay> displays;
    if (frozen) {
        // The layout comes from the frames themselves, so the crop matches what was frozen even if
        // the displays have changed since.
        for (const FrozenScreen& screen : *frozen)
            displays.append(screen.display);
    } else {
        displays = m_backend->displays();
    }
    if (displays.isEmpty())
        throw CaptureError::noDisplayFound();

    const ShareableDisplay* chosen = nullptr;
    if (displayID) {
        const auto it =
            std::find_if(displays.begin(), displays.end(),
                         [&](const ShareableDisplay& d) { return d.displayID == *displayID; });
        if (it != displays.end())
            chosen = &*it;
    }
    // An identifier that matches nothing is not an error here; the position of the rectangle
    // decides instead.
    if (!chosen)
        chosen = displayHolding(displays, rect);
    const QRectF primary = primaryOf(displays).frame;
    const QRectF displayFrame =
        ScreenGeometry::toBottomLeft(chosen ? chosen->frame : QRect(), primary);
    // A display chosen by its identifier has not been compared with the rectangle yet, so the
    // overlap is tested for both ways of choosing.
    if (!chosen || ScreenGeometry::overlapArea(rect, displayFrame) <= 0)
        throw CaptureError::captureFailure(
            QStringLiteral("The selection lies outside every display"));

    // From global bottom-left points to the display's own top-left points. The area taken is
    // the whole-point size from the selection's top-left corner, so each point becomes an exact
    // 2 x 2 block rather than a resampled blur.
    const QRectF local(std::round(rect.x() - displayFrame.x()),
                       std::round(displayFrame.bottom() - rect.bottom()), width, height);
    // With a bottom-left display frame of (0, 0, 1920, 1080), a 300 x 150 selection at (100, 200)
    // has its upper edge at 350, so local is (100, 730, 300, 150).
    if (!frozen)
        return m_backend->captureImage(*chosen, local, outputSize, false);

    // The list was filled from the frozen frames in the same order, so a display's index is also
    // that of its frame.
    const FrozenScreen& screen = (*frozen)[displays.indexOf(*chosen)];
    // Image pixels per point, taken from the width and used for both axes: 3840 pixels over 1920
    // points give 2, so a local x of 100 becomes pixel 200.
    const double scale =
        chosen->frame.width() > 0 ? double(screen.image.width()) / chosen->frame.width() : 1.0;
    return ScreenGeometry::cropScaled(
        screen.image,
        QRectF(local.x() * scale, local.y() * scale, local.width() * scale, local.height() * scale),
        outputSize);
}

QImage CaptureService::captureFullScreen(std::optional<uint32_t> displayID) {
    const QList<ShareableDisplay> displays = m_backend->displays();
    if (displays.isEmpty())
        throw CaptureError::noDisplayFound();
    const ShareableDisplay* chosen = &primaryOf(displays);
    if (displayID) {
        const auto it =
            std::find_if(displays.begin(), displays.end(),
                         [&](const ShareableDisplay& d) { return d.displayID == *displayID; });
        // Unlike in captureRegion(), there is no rectangle to fall back on, so an unknown
        // identifier is an error.
        if (it == displays.end())
            throw CaptureError::noDisplayFound();
        chosen = &*it;
    }
    return m_backend->captureImage(*chosen, QRectF(QPointF(0, 0), chosen->frame.size()),
                                   chosen->pixelSize, false);
}

QImage CaptureService::captureWindow(const ShareableWindow& window) {
    const QList<ShareableDisplay> displays = m_backend->displays();
    if (displays.isEmpty())
        throw CaptureError::noDisplayFound();
    if (!window.isOnScreen || window.frame.isEmpty())
        throw CaptureError::captureFailure(QStringLiteral("The window is not on screen"));
    const ShareableDisplay* display = displayHolding(
        displays, ScreenGeometry::toBottomLeft(window.frame, primaryOf(displays).frame));
    if (!display)
        throw CaptureError::captureFailure(QStringLiteral("The window lies outside every display"));
    // Pixels per point: 2880 over 1440 gives 2, so an 800 x 600 window yields a 1600 x 1200 image.
    const double scale = display->frame.width() > 0
                             ? double(display->pixelSize.width()) / display->frame.width()
                             : 1.0;
    // Both frames have a top-left origin, so a plain difference is enough; the flip above serves
    // only to find the display. A window hanging over the edge gives a rectangle that reaches
    // outside the display, and it is passed on unclipped.
    const QRectF local(window.frame.topLeft() - display->frame.topLeft(), window.frame.size());
    return m_backend->captureImage(*display, local, (QSizeF(window.frame.size()) * scale).toSize(),
                                   false);
}

QList<ShareableDisplay> CaptureService::getAvailableDisplays() {
    return m_backend->displays();
}

QList<ShareableWindow> CaptureService::getOnScreenWindows() {
    QList<ShareableWindow> windows = m_backend->windows();
    windows.removeIf([](const ShareableWindow& w) { return !w.isOnScreen; });
    return windows;
}

FrozenScreens CaptureService::freezeScreens() {
    FrozenScreens frames;
    // The displays are grabbed one after another, so the frames differ slightly in time. If one
    // grab throws, no frames are returned.
    for (const ShareableDisplay& display : m_backend->displays())
        frames.append(
            {display, m_backend->captureImage(display, QRectF(QPointF(0, 0), display.frame.size()),
                                              display.pixelSize, false)});
    return frames;
}
