/*
 * Puts the palette and the canvas side by side in one row and hands both the same view model.
 */
#include "Views/Editor/EditorView.h"

#include "Views/Editor/AnnotationCanvas.h"
#include "Views/Editor/ToolPalette.h"

#include <QHBoxLayout>

namespace {

constexpr int kPaletteInset = 8;

} // namespace

EditorView::EditorView(EditorViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* paletteHolder = new QVBoxLayout;
    paletteHolder->setContentsMargins(kPaletteInset, kPaletteInset, kPaletteInset, kPaletteInset);
    m_palette = new ToolPalette(viewModel, this);
    paletteHolder->addWidget(m_palette);
    row->addLayout(paletteHolder);
    m_canvas = new AnnotationCanvas(viewModel, this);
    // The canvas has the only stretch factor in the row, so the spare width goes to it while the
    // palette keeps its own.
    row->addWidget(m_canvas, 1);
    row->setAlignment(paletteHolder, Qt::AlignVCenter);
}
