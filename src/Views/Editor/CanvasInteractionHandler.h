#pragma once

#include "ViewModels/EditorViewModel.h"

#include <QPointer>
#include <QWidget>

// The transparent input layer over the canvas. Presses, drags and releases of the left button
// and the Backspace and Delete keys become view-model calls, each posted to the event loop in
// the order of arrival; every other button, the wheel and other keys pass on to the widgets
// beneath.
class CanvasInteractionHandler : public QWidget {
    Q_OBJECT

public:
    explicit CanvasInteractionHandler(EditorViewModel* viewModel, QWidget* parent = nullptr);

    EditorViewModel* viewModel() const { return m_viewModel; }
    void setViewModel(EditorViewModel* viewModel) { m_viewModel = viewModel; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;

private:
    template <typename Call>
    void post(Call call);

    QPointer<EditorViewModel> m_viewModel;
    bool m_leftDown = false;
};
