#pragma once

#include <QList>
#include <QString>

#include <optional>

// The editor's tools, in palette order. Which annotation each one creates is the editor view
// model's business; select, fill, colorPicker and crop create none.
enum class AnnotationTool {
    select,
    arrow,
    rectangle,
    ellipse,
    line,
    freehand,
    text,
    callout,
    highlight,
    blur,
    stamp,
    magnify,
    fill,
    colorPicker,
    crop
};

namespace AnnotationTools {
// Every tool, in palette order.
QList<AnnotationTool> allCases();
// The tool's identifier, which is also its string value ("colorPicker").
QString id(AnnotationTool tool);
// The tool named by `id`, or none for an unknown name.
std::optional<AnnotationTool> fromRawValue(const QString& id);
// Label and tooltip ("Color Picker").
QString displayName(AnnotationTool tool);
// Name of the tool's symbol image, for Symbols::icon ("eyedropper").
QString icon(AnnotationTool tool);
} // namespace AnnotationTools

size_t qHash(AnnotationTool tool, size_t seed = 0);
