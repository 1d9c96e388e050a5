#pragma once

#include "Models/Annotations/Annotation.h"
#include "ViewModels/SnapGuide.h"

#include <QList>
#include <QPointF>
#include <QSizeF>

// Where a moved annotation should go: its left, top, right and bottom edges and its centre
// are pulled onto the canvas's edges and centre lines, and its left and top edges and centre
// onto those of the other annotations, when closer than `threshold` canvas points.
//
// The tests run in a fixed order and a later match overrides an earlier one for the same
// coordinate; the edge tests read the running (already snapped) position, the centre tests the
// position passed in. Every match leaves a guide, also one that a later match overrode.
// Stateless; linear in the number of other annotations.
class SnapEngine {
public:
    struct Result {
        QPointF adjustedPosition;
        QList<SnapGuide> guides; // in the order the tests matched
    };

    SnapEngine() = default;

    // A test matches when the distance is strictly less than this.
    double threshold() const { return m_threshold; }

    // `moving` carries the position it would have without snapping; `others` are the
    // annotations to snap to, in document order (one with the moving id is skipped). Only ids,
    // positions and sizes are read. Guide positions are canvas coordinates times `scale`.
    Result calculateSnaps(const Annotation& moving, const QList<Annotation>& others,
                          const QSizeF& canvasSize, double scale) const;

private:
    const double m_threshold = 5;
};
