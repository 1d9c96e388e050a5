#pragma once

#include <QPointer>
#include <QScrollArea>

class AnnotationInspectorContent;
#include "ViewModels/EditorViewModel.h"
class LibraryDetailsPanel;
class QVBoxLayout;

// The right-hand column: the annotation inspector while the editor has a selected annotation,
// otherwise the library details panel. The view model is not owned; without one the panel
// always shows the library details.
class InspectorPanel : public QScrollArea {
    Q_OBJECT

public:
    explicit InspectorPanel(EditorViewModel* editorViewModel = nullptr, QWidget* parent = nullptr);

    AnnotationInspectorContent* annotationInspector() const { return m_inspector; }
    LibraryDetailsPanel* libraryDetails() const { return m_details; }

private:
    void chooseContent();

    QPointer<EditorViewModel> m_viewModel;
    QVBoxLayout* m_column = nullptr;
    AnnotationInspectorContent* m_inspector = nullptr;
    LibraryDetailsPanel* m_details = nullptr;
};
