/*
 * Places the captures in one column of rows of equal height, so every position follows from the
 * index by arithmetic and no geometry is stored per row. Drawing and the star's place are left to
 * CaptureRow.
 */
#include "Views/Library/LibraryList.h"

#include "Views/Library/CaptureRow.h"

#include <QDateTime>

#include <cmath>

LibraryList::LibraryList(LibraryViewModel& viewModel, OpenCapture onOpenCapture, QWidget* parent)
    : CaptureCollectionView(viewModel, std::move(onOpenCapture), parent)
    , m_rowHeight(CaptureRow::height()) {
    // Has to wait for this constructor: while the base one runs, virtual calls do not reach the
    // overrides here and m_rowHeight is not set.
    relayout();
}

void LibraryList::layoutItems(int viewportWidth) {
    m_width = std::max(0.0, viewportWidth - 2 * inset);
}

qreal LibraryList::contentHeight() const {
    const auto count = static_cast<qreal>(shownCaptures().size());
    return 2 * inset + count * (m_rowHeight + rowSpacing);
}

QRectF LibraryList::contentRect(int index) const {
    return QRectF(inset, inset + index * (m_rowHeight + rowSpacing), m_width, m_rowHeight);
}

std::pair<int, int> LibraryList::indexRange(qreal top, qreal bottom) const {
    const auto count = static_cast<int>(shownCaptures().size());
    const qreal pitch = m_rowHeight + rowSpacing;
    const int first = std::clamp(static_cast<int>(std::floor((top - inset) / pitch)), 0, count);
    // The range is half-open. With a pitch of 50, top 108 and bottom 208 give floor(100 / 50) = 2
    // and floor(200 / 50) + 1 = 5, so rows 2 to 4. Without captures both ends are 0.
    const int last =
        std::clamp(static_cast<int>(std::floor((bottom - inset) / pitch)) + 1, first, count);
    return {first, last};
}

QRectF LibraryList::starRect(const QRectF& item) const {
    return CaptureRow::starRect(item);
}

void LibraryList::paintItem(QPainter& painter, const QRectF& item, const CDCapture& capture,
                            bool isSelected, bool, const QRegion&) {
    CaptureRow::paint(painter, item, capture, isSelected, QDateTime::currentDateTime(), palette());
}
