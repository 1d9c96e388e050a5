/*
 * Holds the pointer position and the two ends of a drag, and turns those ends into a rectangle on
 * demand. Each setter returns early when the value is unchanged, so its signal marks a real
 * change. The reset goes through the same setters, so listeners hear about whatever it clears.
 */
#include "Views/Capture/RegionSelectionState.h"

#include <cmath>

void RegionSelectionState::setMousePosition(QPointF position) {
    if (position == m_mousePosition)
        return;
    m_mousePosition = position;
    emit mousePositionChanged();
}

void RegionSelectionState::setSelectionStart(std::optional<QPointF> point) {
    if (point == m_selectionStart)
        return;
    m_selectionStart = point;
    emit selectionStartChanged();
}

void RegionSelectionState::setSelectionEnd(std::optional<QPointF> point) {
    if (point == m_selectionEnd)
        return;
    m_selectionEnd = point;
    emit selectionEndChanged();
}

void RegionSelectionState::setSelecting(bool selecting) {
    if (selecting == m_isSelecting)
        return;
    m_isSelecting = selecting;
    emit isSelectingChanged();
}

// The ends may come in either order: a drag from (50, 80) to (10, 20) gives a rectangle at (10,
// 20), 40 wide and 60 high.
std::optional<QRectF> RegionSelectionState::selectionRect() const {
    if (!m_selectionStart || !m_selectionEnd)
        return std::nullopt;
    const double width = std::abs(m_selectionEnd->x() - m_selectionStart->x());
    if (!(width > 1))
        return std::nullopt;
    const double height = std::abs(m_selectionEnd->y() - m_selectionStart->y());
    if (!(height > 1))
        return std::nullopt;
    return QRectF(std::min(m_selectionStart->x(), m_selectionEnd->x()),
                  std::min(m_selectionStart->y(), m_selectionEnd->y()), width, height);
}

void RegionSelectionState::reset() {
    setMousePosition(QPointF(0, 0));
    setSelectionStart(std::nullopt);
    setSelectionEnd(std::nullopt);
    setSelecting(false);
}

void RegionSelectionState::complete(std::optional<QRectF> rect) {
    // Called through a copy, so the callable outlives its own call even if the completion destroys
    // this object.
    const Completion completion = m_onComplete;
    if (completion)
        completion(rect);
}
