/*
 * Builds the column of buttons and keeps them in step with the view model and its document. A
 * click only calls the view model; the look of the buttons changes when one of the connected
 * signals arrives and refresh reads the state again. Changes made elsewhere, such as a new
 * selection on the canvas, therefore show up by the same path as clicks here.
 */
#include "Views/Editor/ToolPalette.h"

#include "Platform/Symbols.h"
#include "ViewModels/EditorViewModel.h"
#include "Views/Editor/ToolButton.h"

#include <QFrame>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kInset = 6;
constexpr int kSpacing = 2;
constexpr int kDividerSpace = 4;
constexpr int kFrame = 32;
constexpr double kCornerRadius = 8;

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    // 32 - 4 = 28, a little narrower than the buttons, and centred by the layout.
    line->setFixedWidth(kFrame - 4);
    return line;
}

} // namespace

QList<AnnotationTool> ToolPalette::tools() {
    using T = AnnotationTool;
    // This order is also the order of m_toolButtons, which the constructor fills from this list.
    return {T::select,  T::arrow,     T::rectangle, T::ellipse, T::line,    T::freehand, T::text,
            T::callout, T::highlight, T::blur,      T::stamp,   T::magnify, T::crop};
}

ToolPalette::ToolPalette(EditorViewModel* viewModel, QWidget* parent)
    : QWidget(parent)
    , m_viewModel(viewModel) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(kInset, kInset, kInset, kInset);
    layout->setSpacing(kSpacing);
    for (const AnnotationTool tool : tools()) {
        auto* button = new ToolButton(tool, this);
        // The tool is captured by value, because the loop variable ends with each pass while the
        // lambda lives on with the connection.
        connect(button, &QToolButton::clicked, this,
                [this, tool] { m_viewModel->setSelectedTool(tool); });
        layout->addWidget(button, 0, Qt::AlignHCenter);
        m_toolButtons << button;
    }
    layout->addSpacing(kDividerSpace);
    layout->addWidget(divider(this), 0, Qt::AlignHCenter);
    layout->addSpacing(kDividerSpace);
    // addActionButton appends to the layout, so the order of these calls and of the dividers
    // between them is the order on screen.
    m_undo = addActionButton(QStringLiteral("arrow.uturn.backward"), QStringLiteral("Undo"));
    m_redo = addActionButton(QStringLiteral("arrow.uturn.forward"), QStringLiteral("Redo"));
    layout->addSpacing(kDividerSpace);
    layout->addWidget(divider(this), 0, Qt::AlignHCenter);
    layout->addSpacing(kDividerSpace);
    m_delete = addActionButton(QStringLiteral("trash"), QStringLiteral("Delete"));
    connect(m_undo, &QToolButton::clicked, m_viewModel, &EditorViewModel::undo);
    connect(m_redo, &QToolButton::clicked, m_viewModel, &EditorViewModel::redo);
    connect(m_delete, &QToolButton::clicked, m_viewModel, &EditorViewModel::deleteSelected);

    AnnotationDocument* document = m_viewModel->document();
    connect(m_viewModel, &EditorViewModel::selectedToolChanged, this, &ToolPalette::refresh);
    connect(m_viewModel, &EditorViewModel::selectedAnnotationIDChanged, this,
            &ToolPalette::refresh);
    connect(document, &AnnotationDocument::undoStackChanged, this, &ToolPalette::refresh);
    connect(document, &AnnotationDocument::redoStackChanged, this, &ToolPalette::refresh);
    // Sets the first state, as no signal has arrived yet. It has to come last, because refresh
    // uses the three action buttons without a null check.
    refresh();
}

// Needs the constructor's QVBoxLayout to be in place already, since the cast below is unchecked.
// The object name is the lower-case form of the name, so "Undo" can be found as "undo".
QToolButton* ToolPalette::addActionButton(const QString& symbol, const QString& name) {
    auto* button = new QToolButton(this);
    button->setObjectName(name.toLower());
    button->setAutoRaise(true);
    button->setFixedSize(kFrame, kFrame);
    button->setIcon(Symbols::icon(symbol));
    button->setIconSize(QSize(kFrame - 10, kFrame - 10));
    button->setAccessibleName(name);
    // The Tab key reaches the button, but a click leaves the focus where it was, so Backspace and
    // Delete keep going to the canvas's input layer.
    button->setFocusPolicy(Qt::TabFocus);
    static_cast<QVBoxLayout*>(layout())->addWidget(button, 0, Qt::AlignHCenter);
    return button;
}

// Reads every state afresh and takes nothing from the signal, so signals with different arguments
// can share it. setSelected ignores an unchanged value, so only the buttons that switch are
// repainted. A tool without a button, such as fill, leaves none selected.
void ToolPalette::refresh() {
    for (ToolButton* button : m_toolButtons)
        button->setSelected(button->tool() == m_viewModel->selectedTool());
    m_undo->setEnabled(m_viewModel->document()->canUndo());
    m_redo->setEnabled(m_viewModel->document()->canRedo());
    m_delete->setEnabled(m_viewModel->selectedAnnotationID().has_value());
}

void ToolPalette::paintEvent(QPaintEvent*) {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath background;
    background.addRoundedRect(QRectF(rect()), kCornerRadius, kCornerRadius);
    QColor material = palette().color(QPalette::Window).lighter(104);
    material.setAlphaF(0.92f);
    painter.fillPath(background, material);
    painter.setPen(QPen(palette().color(QPalette::Mid), 0.5));
    // The painter has no brush at this point, so this adds just the outline on top of the fill.
    painter.drawPath(background);
}
