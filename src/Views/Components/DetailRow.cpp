/*
 * Builds one line from two labels, with a stretch between them that keeps the name at one edge and
 * the value at the other.
 */
#include "Views/Components/DetailRow.h"

#include <QHBoxLayout>
#include <QLabel>

DetailRow::DetailRow(const QString& label, const QString& value, QWidget* parent)
    : QWidget(parent) {
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    auto* name = new QLabel(label, this);
    name->setForegroundRole(QPalette::PlaceholderText);
    auto* shown = new QLabel(value, this);
    shown->setObjectName(label);
    row->addWidget(name);
    row->addStretch(1);
    row->addWidget(shown);
}
