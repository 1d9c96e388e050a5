/*
 * Pulls a moving annotation onto nearby canvas edges, centre lines and other annotations, and
 * returns the adjusted position with a guide for each match. The tests run in a fixed order over
 * one running position, canvas first and then the others in list order, so a later match on an
 * axis replaces an earlier one.
 */
#include "ViewModels/SnapEngine.h"

#include <cmath>

SnapEngine::Result SnapEngine::calculateSnaps(const Annotation& moving,
                                              const QList<Annotation>& others,
                                              const QSizeF& canvasSize, double scale) const {
    using Orientation = SnapGuide::Orientation;
    const double x = moving.position.x();
    const double y = moving.position.y();
    const double w = moving.size.width();
    const double h = moving.size.height();
    const double cw = canvasSize.width();
    const double ch = canvasSize.height();
    const double centreX = x + w / 2;
    const double centreY = y + h / 2;

    Result result;
    double snappedX = x;
    double snappedY = y;
    // The distance is compared in canvas points and must be strictly below the threshold. Only the
    // guide is multiplied by `scale`; no pan offset is added to it.
    const auto test = [&](double distance, double& target, double value, Orientation orientation,
                          double guide) {
        if (std::abs(distance) < m_threshold) {
            target = value;
            result.guides.append(SnapGuide{QUuid::createUuid(), orientation, guide * scale});
        }
    };

    // The canvas: left and top edges, right and bottom edges, centre lines.
    test(x, snappedX, 0, Orientation::vertical, 0);
    test(y, snappedY, 0, Orientation::horizontal, 0);
    // Starts from the position the left-edge test may already have changed.
    test(snappedX + w - cw, snappedX, cw - w, Orientation::vertical, cw);
    test(snappedY + h - ch, snappedY, ch - h, Orientation::horizontal, ch);
    // Centre tests measure from the unsnapped centre. On a 1920-wide canvas, a 100-wide annotation
    // at x = 912 has its centre at 962, 2 from the middle; a match puts x at 910.
    test(centreX - cw / 2, snappedX, cw / 2 - w / 2, Orientation::vertical, cw / 2);
    test(centreY - ch / 2, snappedY, ch / 2 - h / 2, Orientation::horizontal, ch / 2);

    // Other annotations: left to left, top to top, centre to centre.
    for (const Annotation& other : others) {
        // Callers may pass the full list: without this skip the annotation would match itself at
        // distance zero.
        if (other.id == moving.id)
            continue;
        const double ox = other.position.x();
        const double oy = other.position.y();
        const double otherCentreX = ox + other.size.width() / 2;
        const double otherCentreY = oy + other.size.height() / 2;
        test(snappedX - ox, snappedX, ox, Orientation::vertical, ox);
        test(snappedY - oy, snappedY, oy, Orientation::horizontal, oy);
        test(centreX - otherCentreX, snappedX, otherCentreX - w / 2, Orientation::vertical,
             otherCentreX);
        test(centreY - otherCentreY, snappedY, otherCentreY - h / 2, Orientation::horizontal,
             otherCentreY);
    }

    // Without a match this is the original position and the guide list is empty.
    result.adjustedPosition = QPointF(snappedX, snappedY);
    return result;
}
