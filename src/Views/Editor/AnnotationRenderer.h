#pragma once

#include "Models/Annotations/Annotation.h"

#include <QString>

class QPainter;

// Draws one annotation with a QPainter whose transform already maps canvas points (the image's
// points, origin top left, y down) to the device. Nothing else is drawn: no selection, no
// handles, no guides. Blur, magnifier and fill are drawn as placeholder shapes.
//
// Every pen is set explicitly (width, cap, join, miter limit 10, dashes in points), so Qt's
// own defaults (square caps, bevel joins, miter limit 2, dashes in pen widths) never show.
// The painter comes back in the state it was handed over.
namespace AnnotationRenderer {

void render(const Annotation& annotation, QPainter& painter);

// The magnifier's label: the zoom level truncated towards zero, then "x" (2.9 gives "2x").
// A zoom that is not a number or does not fit a 64-bit integer gets a label that says so.
QString magnifierLabel(double zoomLevel);

// The font size actually drawn: sizes that are not finite, not positive or absurdly large are
// brought into a drawable range.
double drawableFontSize(double fontSize);

} // namespace AnnotationRenderer
