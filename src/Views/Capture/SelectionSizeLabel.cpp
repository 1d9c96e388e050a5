/*
 * Formats a selection's size as text and paints it in a badge placed from the selection's bottom
 * centre.
 */
#include "Views/Capture/SelectionSizeLabel.h"

#include "Views/Capture/LabelBadge.h"

namespace SelectionSizeLabel {

QString text(const QRectF& selection) {
    // The casts drop fractions: 199.9 by 80.5 reads "199 x 80".
    return QString::asprintf("%lld x %lld", static_cast<long long>(selection.width()),
                             static_cast<long long>(selection.height()));
}

void paint(QPainter& painter, const QRectF& selection) {
    LabelBadge::paint(painter, text(selection), 12, QMarginsF(8, 4, 8, 4), 4,
                      QPointF(selection.center().x(), selection.bottom() + 20));
}

} // namespace SelectionSizeLabel
