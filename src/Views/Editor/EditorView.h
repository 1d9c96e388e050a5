#pragma once

#include <QWidget>

class AnnotationCanvas;
class EditorViewModel;
class ToolPalette;

// The editor screen: the tool palette at the left, the canvas with its input layer filling the
// rest. The view model is not owned and must outlive the view.
class EditorView : public QWidget {
    Q_OBJECT

public:
    explicit EditorView(EditorViewModel* viewModel, QWidget* parent = nullptr);

    EditorViewModel* viewModel() const { return m_viewModel; }
    ToolPalette* palette() const { return m_palette; }
    AnnotationCanvas* canvas() const { return m_canvas; }

private:
    EditorViewModel* const m_viewModel;
    ToolPalette* m_palette = nullptr;
    AnnotationCanvas* m_canvas = nullptr;
};
