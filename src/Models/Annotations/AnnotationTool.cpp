/*
 * Maps the editor's tools to and from their identifiers, and to their labels and symbol names,
 * through one constant table. Lookups that start from a tool index the table directly, so its rows
 * must stand in the enumeration's order, which a compile-time check holds. Going from an
 * identifier back to a tool is a linear search of the same rows.
 */
#include "Models/Annotations/AnnotationTool.h"

#include <QHashFunctions>

#include <iterator>

namespace {

struct ToolInfo {
    AnnotationTool tool;
    const char* id;
    const char* displayName;
    const char* icon;
};

// In palette order; the enumeration's order is the same.
constexpr ToolInfo kTools[] = {
    {AnnotationTool::select, "select", "Select", "cursorarrow"},
    {AnnotationTool::arrow, "arrow", "Arrow", "arrow.up.right"},
    {AnnotationTool::rectangle, "rectangle", "Rectangle", "rectangle"},
    {AnnotationTool::ellipse, "ellipse", "Ellipse", "circle"},
    {AnnotationTool::line, "line", "Line", "line.diagonal"},
    {AnnotationTool::freehand, "freehand", "Freehand", "pencil.tip"},
    {AnnotationTool::text, "text", "Text", "textformat"},
    {AnnotationTool::callout, "callout", "Callout", "text.bubble"},
    {AnnotationTool::highlight, "highlight", "Highlight", "highlighter"},
    {AnnotationTool::blur, "blur", "Blur", "drop.halffull"},
    {AnnotationTool::stamp, "stamp", "Stamp", "checkmark.seal"},
    {AnnotationTool::magnify, "magnify", "Magnify", "magnifyingglass"},
    {AnnotationTool::fill, "fill", "Fill", "paintbrush"},
    {AnnotationTool::colorPicker, "colorPicker", "Color Picker", "eyedropper"},
    {AnnotationTool::crop, "crop", "Crop", "crop"},
};

// Compares each row's position with its tool's number: with the arrow and rectangle rows swapped,
// index 1 would hold 2 and the build would stop at the assertion below.
constexpr bool listedInOrder() {
    for (int i = 0; i < int(std::size(kTools)); ++i) {
        if (static_cast<int>(kTools[i].tool) != i)
            return false;
    }
    return true;
}
static_assert(listedInOrder(), "kTools is indexed by the enumeration");

// The index is not checked, so `tool` must be one of the enumerators. colorPicker, for example, is
// 13 and gives the fourteenth row.
const ToolInfo& info(AnnotationTool tool) {
    return kTools[static_cast<int>(tool)];
}

} // namespace

namespace AnnotationTools {

QList<AnnotationTool> allCases() {
    QList<AnnotationTool> tools;
    for (const ToolInfo& entry : kTools)
        tools << entry.tool;
    return tools;
}

QString id(AnnotationTool tool) {
    return QString::fromLatin1(info(tool).id);
}

// The match is exact and case-sensitive: "colorPicker" is found, the label "Color Picker" is not.
std::optional<AnnotationTool> fromRawValue(const QString& id) {
    for (const ToolInfo& entry : kTools) {
        if (id == QLatin1String(entry.id))
            return entry.tool;
    }
    return std::nullopt;
}

QString displayName(AnnotationTool tool) {
    return QString::fromLatin1(info(tool).displayName);
}

QString icon(AnnotationTool tool) {
    return QString::fromLatin1(info(tool).icon);
}

} // namespace AnnotationTools

// Hashes the identifier, not the number, so moving a tool within the enumeration leaves its hash
// unchanged for a given seed.
size_t qHash(AnnotationTool tool, size_t seed) {
    return qHash(AnnotationTools::id(tool), seed);
}
