/*
 * Finds the window under a point in a stored list and hands the current result to a completion on
 * request. The setters emit only when their value changes, so moving within one window does not
 * repeat the hover signal. Replacing the list leaves the hovered window as it was until the next
 * hover test.
 */
#include "Views/Capture/WindowPickerState.h"

#include <algorithm>

void WindowPickerState::setMousePosition(QPointF position) {
    if (position == m_mousePosition)
        return;
    m_mousePosition = position;
    emit mousePositionChanged();
}

void WindowPickerState::setHoveredWindow(const std::optional<ShareableWindow>& window) {
    if (window == m_hoveredWindow)
        return;
    m_hoveredWindow = window;
    emit hoveredWindowChanged();
}

void WindowPickerState::setAllWindows(const QList<ShareableWindow>& windows) {
    if (windows == m_allWindows)
        return;
    m_allWindows = windows;
    emit allWindowsChanged();
}

void WindowPickerState::updateHoveredWindow(QPointF point) {
    // Half-open: a window's right and bottom edges belong to its neighbour.
    const auto it =
        std::find_if(m_allWindows.begin(), m_allWindows.end(), [&](const ShareableWindow& window) {
            const QRectF f = window.frame;
            return point.x() >= f.left() && point.x() < f.right() && point.y() >= f.top() &&
                   point.y() < f.bottom();
        });
    // Outside every window the hover is cleared, so a click there completes with none.
    setHoveredWindow(it != m_allWindows.end() ? std::optional(*it) : std::nullopt);
}

void WindowPickerState::complete() {
    const Completion completion = m_onComplete;
    if (completion)
        completion(m_hoveredWindow);
}
