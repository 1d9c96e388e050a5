#pragma once

#include "Models/Annotations/AnnotationTool.h"

#include <QList>
#include <QWidget>

class EditorViewModel;
class QToolButton;
class ToolButton;

// The column of tool buttons beside the canvas, then undo, redo and delete. Undo and redo are
// enabled while the document can undo or redo, delete while an annotation is selected.
class ToolPalette : public QWidget {
    Q_OBJECT

public:
    explicit ToolPalette(EditorViewModel* viewModel, QWidget* parent = nullptr);

    // The tools offered, top to bottom; fill and colorPicker are not among them.
    static QList<AnnotationTool> tools();

    QList<ToolButton*> toolButtons() const { return m_toolButtons; }
    QToolButton* undoButton() const { return m_undo; }
    QToolButton* redoButton() const { return m_redo; }
    QToolButton* deleteButton() const { return m_delete; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void refresh();
    QToolButton* addActionButton(const QString& symbol, const QString& name);

    EditorViewModel* const m_viewModel;
    QList<ToolButton*> m_toolButtons;
    QToolButton* m_undo = nullptr;
    QToolButton* m_redo = nullptr;
    QToolButton* m_delete = nullptr;
};
