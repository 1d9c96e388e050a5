/*
 * Stacks three titled groups with divider lines between them, all built once in the constructor
 * from literal texts. The label and value lists go through detailGroup, which makes a row of each
 * pair; the last group is filled by hand because it holds one line of text instead of pairs.
 */
#include "Views/Components/LibraryDetailsPanel.h"

#include "Views/Components/CollapsibleGroup.h"
#include "Views/Components/DetailRow.h"

#include <QFrame>
#include <QLabel>
#include <QVBoxLayout>

#include <utility>

namespace {

using Rows = std::initializer_list<std::pair<const char*, const char*>>;

// The list lasts only for the call, so each text is copied into a QString here. Rows appear in
// list order.
CollapsibleGroup* detailGroup(const QString& title, Rows rows, QWidget* parent) {
    auto* group = new CollapsibleGroup(title, 12, parent);
    for (const auto& [label, value] : rows)
        group->rows()->addWidget(
            new DetailRow(QString::fromUtf8(label), QString::fromUtf8(value), group));
    return group;
}

QFrame* divider(QWidget* parent) {
    auto* line = new QFrame(parent);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    return line;
}

} // namespace

LibraryDetailsPanel::LibraryDetailsPanel(QWidget* parent)
    : QWidget(parent) {
    setObjectName(QStringLiteral("libraryDetails"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    // With no spacing, each divider touches the groups on either side.
    column->setSpacing(0);
    column->addWidget(detailGroup(QStringLiteral("Details"),
                                  {{"Filename", "capture_001.png"},
                                   {"Date", "Mar 5, 2026"},
                                   {"Dimensions", "1920 x 1080"},
                                   {"Size", "2.4 MB"}},
                                  this));
    column->addWidget(divider(this));
    column->addWidget(detailGroup(QStringLiteral("Properties"),
                                  {{"Format", "PNG"}, {"Color Space", "sRGB"}, {"DPI", "144"}},
                                  this));
    column->addWidget(divider(this));
    auto* tags = new CollapsibleGroup(QStringLiteral("Tags"), 8, this);
    auto* none = new QLabel(QStringLiteral("No tags"), tags);
    none->setForegroundRole(QPalette::PlaceholderText);
    tags->rows()->addWidget(none);
    column->addWidget(tags);
}
