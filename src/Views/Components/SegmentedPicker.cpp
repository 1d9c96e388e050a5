/*
 * Builds a button per segment and lets an exclusive button group keep one checked. Clicks and
 * setCurrentIndex both end in the group's idToggled signal, whose handler stores the index and
 * passes it on. Button ids equal list positions, which ties lookups and the reported index to the
 * segments.
 */
#include "Views/Components/SegmentedPicker.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QToolButton>

SegmentedPicker::SegmentedPicker(const QList<Segment>& segments, QWidget* parent)
    : QWidget(parent)
    , m_group(new QButtonGroup(this)) {
    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    for (qsizetype i = 0; i < segments.size(); ++i) {
        const Segment& segment = segments[i];
        auto* button = new QToolButton(this);
        button->setCheckable(true);
        button->setAutoRaise(false);
        button->setText(segment.text);
        button->setToolTip(segment.toolTip);
        // A segment with only an icon takes its tool tip as the name for screen readers.
        button->setAccessibleName(segment.text.isEmpty() ? segment.toolTip : segment.text);
        if (!segment.icon.isNull()) {
            button->setIcon(segment.icon);
            button->setToolButtonStyle(segment.text.isEmpty() ? Qt::ToolButtonIconOnly
                                                              : Qt::ToolButtonTextBesideIcon);
        }
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        m_group->addButton(button, int(i));
        layout->addWidget(button);
    }
    // The chosen segment stands out in the selection colour, as a segmented control's does.
    setStyleSheet(QStringLiteral(
        "QToolButton { border: 1px solid palette(mid); background: palette(button);"
        " padding: 3px 4px; }"
        "QToolButton:checked { background: palette(highlight); color: palette(highlighted-text);"
        " border-color: palette(highlight); }"));
    // Checked before the connection below, so building the picker sends no signal; the index
    // already starts at 0. An empty list has no button to check.
    if (QAbstractButton* first = m_group->button(0))
        first->setChecked(true);
    connect(m_group, &QButtonGroup::idToggled, this, [this](int id, bool checked) {
        // A switch toggles two buttons: the old one reports false and is passed over. The index is
        // stored before the signal, so listeners read the new value.
        if (checked && id != m_currentIndex) {
            m_currentIndex = id;
            emit currentIndexChanged(id);
        }
    });
}

void SegmentedPicker::setCurrentIndex(int index) {
    // An index outside the list finds no button and changes nothing.
    if (QAbstractButton* button = m_group->button(index))
        button->setChecked(true);
}

QAbstractButton* SegmentedPicker::segment(int index) const {
    return m_group->button(index);
}

int SegmentedPicker::count() const {
    return int(m_group->buttons().size());
}
