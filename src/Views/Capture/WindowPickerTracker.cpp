/*
 * Translates one screen's input into calls on a shared picker state, which it does not own; once
 * that state is destroyed, moves and clicks do nothing.
 */
#include "Views/Capture/WindowPickerTracker.h"

#include "Views/Capture/WindowPickerState.h"

WindowPickerTracker::WindowPickerTracker(WindowPickerState* state, const QRect& screenGeometry,
                                         std::function<void()> escapeHandler)
    : m_state(state)
    , m_screenGeometry(screenGeometry)
    , m_escapeHandler(std::move(escapeHandler)) {}

void WindowPickerTracker::mouseMoved(QPointF local) {
    if (!m_state)
        return;
    m_state->setMousePosition(local);
    // The stored position stays local, but the hover test needs global points: (100, 50) on a
    // screen at (1920, 0) becomes (2020, 50).
    m_state->updateHoveredWindow(local + QPointF(m_screenGeometry.topLeft()));
}

void WindowPickerTracker::mouseDown() {
    if (m_state)
        m_state->complete();
}

bool WindowPickerTracker::keyDown(int key) {
    if (key != Qt::Key_Escape)
        return false;
    if (m_escapeHandler)
        m_escapeHandler();
    return true;
}
