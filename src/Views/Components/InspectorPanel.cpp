/*
 * Shows one of two contents at the top of a scrolling column and swaps them as the selection comes
 * and goes. Both signals lead to chooseContent, which asks the view model afresh and uses the two
 * content pointers as its state: the one that is not null is on show.
 */
#include "Views/Components/InspectorPanel.h"

#include "ViewModels/EditorViewModel.h"
#include "Views/Components/AnnotationInspectorContent.h"
#include "Views/Components/LibraryDetailsPanel.h"

#include <QVBoxLayout>

InspectorPanel::InspectorPanel(EditorViewModel* editorViewModel, QWidget* parent)
    : QScrollArea(parent)
    , m_viewModel(editorViewModel) {
    setObjectName(QStringLiteral("inspector"));
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setFrameShape(QFrame::NoFrame);
    auto* holder = new QWidget(this);
    m_column = new QVBoxLayout(holder);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // Takes the spare height, so content inserted before it stays at the top.
    m_column->addStretch(1);
    setWidget(holder);
    if (m_viewModel) {
        connect(m_viewModel, &EditorViewModel::selectedAnnotationIDChanged, this,
                &InspectorPanel::chooseContent);
        connect(m_viewModel->document(), &AnnotationDocument::annotationsChanged, this,
                &InspectorPanel::chooseContent);
    }
    chooseContent();
}

void InspectorPanel::chooseContent() {
    const bool editing = m_viewModel && m_viewModel->selectedAnnotation().has_value();
    // Acts only when the wanted content is missing, so moving from one annotation to another keeps
    // the same inspector widget.
    if (editing && m_inspector == nullptr) {
        delete m_details;
        m_details = nullptr;
        m_inspector = new AnnotationInspectorContent(m_viewModel, widget());
        m_column->insertWidget(0, m_inspector);
    } else if (!editing && m_details == nullptr) {
        delete m_inspector;
        m_inspector = nullptr;
        m_details = new LibraryDetailsPanel(widget());
        m_column->insertWidget(0, m_details);
    }
}
