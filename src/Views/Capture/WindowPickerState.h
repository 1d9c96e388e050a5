#pragma once

#include "Platform/ScreenCapture/ShareableWindow.h"

#include <QList>
#include <QObject>
#include <QPointF>

#include <functional>
#include <optional>

// The hover-and-click model for choosing a window.
class WindowPickerState : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        QPointF mousePosition READ mousePosition WRITE setMousePosition NOTIFY mousePositionChanged)

public:
    using Completion = std::function<void(std::optional<ShareableWindow>)>;

    QPointF mousePosition() const { return m_mousePosition; }
    void setMousePosition(QPointF position);
    std::optional<ShareableWindow> hoveredWindow() const { return m_hoveredWindow; }
    void setHoveredWindow(const std::optional<ShareableWindow>& window);
    QList<ShareableWindow> allWindows() const { return m_allWindows; }
    // In the order of the hover test: the first window that contains the point wins.
    void setAllWindows(const QList<ShareableWindow>& windows);
    void setOnComplete(Completion completion) { m_onComplete = std::move(completion); }

    // `point` is global, top-left origin, like the windows' frames.
    void updateHoveredWindow(QPointF point);
    // Hands the hovered window (or none) to the completion.
    void complete();

signals:
    void mousePositionChanged();
    void hoveredWindowChanged();
    void allWindowsChanged();

private:
    QPointF m_mousePosition;
    std::optional<ShareableWindow> m_hoveredWindow;
    QList<ShareableWindow> m_allWindows;
    Completion m_onComplete;
};
