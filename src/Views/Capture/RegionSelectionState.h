#pragma once

#include <QObject>
#include <QPointF>
#include <QRectF>

#include <functional>
#include <optional>

// The one selection that every overlay window of a controller shares. Points are local to the
// window that reported them: from its screen's top-left corner, y growing downwards.
class RegionSelectionState : public QObject {
    Q_OBJECT
    Q_PROPERTY(
        QPointF mousePosition READ mousePosition WRITE setMousePosition NOTIFY mousePositionChanged)
    Q_PROPERTY(bool isSelecting READ isSelecting WRITE setSelecting NOTIFY isSelectingChanged)

public:
    using Completion = std::function<void(std::optional<QRectF>)>;

    QPointF mousePosition() const { return m_mousePosition; }
    void setMousePosition(QPointF position);
    std::optional<QPointF> selectionStart() const { return m_selectionStart; }
    void setSelectionStart(std::optional<QPointF> point);
    std::optional<QPointF> selectionEnd() const { return m_selectionEnd; }
    void setSelectionEnd(std::optional<QPointF> point);
    bool isSelecting() const { return m_isSelecting; }
    void setSelecting(bool selecting);
    void setOnComplete(Completion completion) { m_onComplete = std::move(completion); }

    // The dragged rectangle once it is more than one point wide and high.
    std::optional<QRectF> selectionRect() const;

    // Back to the initial values; the completion stays.
    void reset();

    // Runs the completion with `rect`. The completion may destroy whoever owns this state, so
    // nothing of the state is touched after it.
    void complete(std::optional<QRectF> rect);

signals:
    void mousePositionChanged();
    void selectionStartChanged();
    void selectionEndChanged();
    void isSelectingChanged();

private:
    QPointF m_mousePosition;
    std::optional<QPointF> m_selectionStart;
    std::optional<QPointF> m_selectionEnd;
    bool m_isSelecting = false;
    Completion m_onComplete;
};
