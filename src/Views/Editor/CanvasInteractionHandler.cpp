/*
 * Turns left-button gestures and two keys into view-model calls that post queues one by one. The
 * flag m_leftDown holds a gesture together: a press sets it, a move needs it and a release clears
 * it, so a drag or release is forwarded only after a press was. Each handler copies the position
 * out of the event first, because the event is gone by the time the queued call runs.
 */
#include "Views/Editor/CanvasInteractionHandler.h"

#include "ViewModels/EditorViewModel.h"

#include <QKeyEvent>
#include <QMetaObject>
#include <QMouseEvent>

CanvasInteractionHandler::CanvasInteractionHandler(EditorViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel) {
    setObjectName(QStringLiteral("canvasInput"));
    setFocusPolicy(Qt::ClickFocus);
    setAttribute(Qt::WA_NoSystemBackground);
    setMouseTracking(false);
}

// The target is captured along with the call, so a later setViewModel does not redirect calls
// already queued.
template <typename Call>
void CanvasInteractionHandler::post(Call call) {
    // Runs after this handler returns; dropped when the view model is gone by then.
    if (m_viewModel)
        QMetaObject::invokeMethod(
            m_viewModel.data(), [vm = m_viewModel, call] { call(*vm); }, Qt::QueuedConnection);
}

void CanvasInteractionHandler::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton) {
        event->ignore();
        return;
    }
    m_leftDown = true;
    const QPointF point = event->position();
    post([point](EditorViewModel& vm) { vm.handleMouseDown(point); });
}

void CanvasInteractionHandler::mouseMoveEvent(QMouseEvent* event) {
    // The live button state is checked too: if a release got lost, moves without the button are
    // not taken for a drag.
    if (!m_leftDown || !(event->buttons() & Qt::LeftButton)) {
        event->ignore();
        return;
    }
    const QPointF point = event->position();
    post([point](EditorViewModel& vm) { vm.handleMouseDragged(point); });
}

void CanvasInteractionHandler::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton || !m_leftDown) {
        event->ignore();
        return;
    }
    m_leftDown = false;
    const QPointF point = event->position();
    post([point](EditorViewModel& vm) { vm.handleMouseUp(point); });
}

void CanvasInteractionHandler::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) {
        post([](EditorViewModel& vm) { vm.deleteSelected(); });
        return;
    }
    QWidget::keyPressEvent(event);
}
