#pragma once

#include <QPointer>
#include <QRect>

#include <functional>

class WindowPickerState;

// Feeds one screen's pointer moves, clicks and Escape into the picker state. Points are local
// to that screen (top-left origin); the screen's geometry places them globally.
class WindowPickerTracker {
public:
    WindowPickerTracker(WindowPickerState* state, const QRect& screenGeometry,
                        std::function<void()> escapeHandler);

    void mouseMoved(QPointF local);
    void mouseDown();
    // True when the key was Escape and is handled.
    bool keyDown(int key);

private:
    QPointer<WindowPickerState> m_state;
    QRect m_screenGeometry;
    std::function<void()> m_escapeHandler;
};
