/*
 * Builds the tag form's colour row and writes the confirmed values to the store. One static table
 * supplies both the names offered and their colours, so colorOptions() and colorForName() cannot
 * drift apart. The constructor adds one swatch per name and then calls chooseColor(), as a click
 * on a swatch does later. The picked name waits in m_tagColor until save() reads it together with
 * the name field.
 */
#include "Views/Library/TagManagementView.h"

#include "Platform/Store/StoreError.h"
#include "Services/Storage/CDTag.h"
#include "Services/Storage/PersistenceController.h"
#include "Views/Library/ColorSwatch.h"

#include <QHBoxLayout>
#include <QLineEdit>

#include <array>
#include <utility>

namespace {

const std::array<std::pair<const char*, QColor>, 8>& namedColors() {
    static const std::array<std::pair<const char*, QColor>, 8> colors{{
        {"red", QColor(0xe5, 0x39, 0x35)},
        {"orange", QColor(0xf5, 0x7c, 0x00)},
        {"yellow", QColor(0xf2, 0xc1, 0x1d)},
        {"green", QColor(0x3d, 0xa3, 0x4a)},
        {"blue", QColor(0x1e, 0x6f, 0xe0)},
        {"purple", QColor(0x8e, 0x44, 0xc8)},
        {"pink", QColor(0xe8, 0x4f, 0x8c)},
        {"gray", QColor(0x8a, 0x8d, 0x93)},
    }};
    return colors;
}

} // namespace

TagManagementView::TagManagementView(PersistenceController& persistence, CDTag* existingTag,
                                     QWidget* parent)
    : SheetForm(existingTag ? "Edit Tag" : "New Tag", "Tag Name",
                existingTag ? existingTag->name().value_or(QString()) : QString(),
                existingTag ? "Save" : "Create", parent)
    , m_persistence(persistence)
    , m_existingTag(existingTag)
    , m_tagColor(existingTag ? existingTag->color().value_or("blue") : QString("blue")) {
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(8);
    layout->addStretch();
    for (const QString& name : colorOptions()) {
        auto* swatch = new ColorSwatch(name);
        // The name is captured by copy, because the loop's reference is gone by the time a click
        // arrives.
        connect(swatch, &ColorSwatch::clicked, this, [this, name] { chooseColor(name); });
        layout->addWidget(swatch);
        m_swatches.append(swatch);
    }
    layout->addStretch();
    addRow(row);
    // Has to follow the loop, since chooseColor() rings only swatches already in m_swatches. A
    // stored colour such as "teal" rings none but stays in m_tagColor.
    chooseColor(m_tagColor);
}

QStringList TagManagementView::colorOptions() {
    QStringList names;
    for (const auto& [name, color] : namedColors())
        names.append(name);
    return names;
}

QColor TagManagementView::colorForName(const QString& name) {
    for (const auto& [known, color] : namedColors()) {
        if (name == QLatin1String(known))
            return color;
    }
    // Ends after one more call because "blue" is in the table; without that entry this would
    // recurse forever.
    return colorForName("blue");
}

void TagManagementView::save() {
    try {
        if (m_existingTag) {
            m_existingTag->setName(nameField()->text());
            m_existingTag->setColor(m_tagColor);
            m_persistence.save();
        } else {
            m_persistence.createTag(nameField()->text(), m_tagColor);
        }
    } catch (const StoreError&) {
        // The edit stays pending in the view context; the next save writes it.
    }
}

void TagManagementView::chooseColor(const QString& name) {
    m_tagColor = name;
    for (ColorSwatch* swatch : m_swatches)
        swatch->setRinged(swatch->colorName() == name);
}
