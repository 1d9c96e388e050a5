/*
 * Stacks a checkable header button over a content widget that shows or hides with it. The header's
 * checked state is the only record of being expanded, so clicks and calls to setExpanded cannot
 * drift apart. Callers add their controls to the rows layout.
 */
#include "Views/Components/CollapsibleGroup.h"

#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kMargin = 12;
constexpr int kContentTopInset = 8;

} // namespace

CollapsibleGroup::CollapsibleGroup(const QString& title, int rowSpacing, QWidget* parent)
    : QWidget(parent) {
    setObjectName(title);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(kMargin, kMargin / 2, kMargin, kMargin / 2);
    column->setSpacing(0);
    m_header = new QToolButton(this);
    m_header->setText(title);
    m_header->setCheckable(true);
    m_header->setAutoRaise(true);
    m_header->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_header->setArrowType(Qt::RightArrow);
    m_header->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    QFont headline = m_header->font();
    headline.setWeight(QFont::DemiBold);
    m_header->setFont(headline);
    column->addWidget(m_header);
    m_content = new QWidget(this);
    m_rows = new QVBoxLayout(m_content);
    m_rows->setContentsMargins(0, kContentTopInset, 0, 0);
    m_rows->setSpacing(rowSpacing);
    column->addWidget(m_content);
    // Matches the unchecked header and its right arrow, so a group starts collapsed.
    m_content->setVisible(false);
    connect(m_header, &QToolButton::toggled, this, &CollapsibleGroup::setExpanded);
}

QString CollapsibleGroup::title() const {
    return m_header->text();
}

bool CollapsibleGroup::isExpanded() const {
    return m_header->isChecked();
}

void CollapsibleGroup::setExpanded(bool expanded) {
    // When this changes the header, toggled calls setExpanded again with the same value; the inner
    // setChecked then changes nothing, which ends the recursion.
    m_header->setChecked(expanded);
    m_header->setArrowType(expanded ? Qt::DownArrow : Qt::RightArrow);
    m_content->setVisible(expanded);
}
