/*
 * Turns paint, scroll and mouse events into work on single items, while the subclass supplies the
 * geometry in content coordinates. The scroll bar's value is the only link between the two
 * systems: it is subtracted to place an item in the viewport and added to look up a point. A
 * change in the view model runs through reloadCaptures(), which replaces the list, drops a hover
 * that is no longer in it, lays out again and then tells the subclass. Records are matched by
 * pointer, so an index holds only until the next reload.
 */
#include "Views/Library/CaptureCollectionView.h"

#include "ViewModels/LibraryViewModel.h"

#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <cmath>

// No layout happens here: layoutItems() is pure virtual and the subclass part does not exist yet,
// so the subclass has to call relayout() from its own constructor.
CaptureCollectionView::CaptureCollectionView(LibraryViewModel& viewModel, OpenCapture onOpenCapture,
                                             QWidget* parent)
    : QAbstractScrollArea(parent)
    , m_viewModel(viewModel)
    , m_onOpenCapture(std::move(onOpenCapture))
    , m_captures(viewModel.captures()) {
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Without tracking, move events arrive only while a button is held, and the hover would not
    // follow the pointer.
    viewport()->setMouseTracking(true);
    verticalScrollBar()->setSingleStep(24);
    connect(&m_viewModel, &LibraryViewModel::capturesChanged, this,
            &CaptureCollectionView::reloadCaptures);
    // A selection change moves nothing, so a repaint without a new layout is enough.
    connect(&m_viewModel, &LibraryViewModel::selectedCapturesChanged, viewport(),
            qOverload<>(&QWidget::update));
}

QRect CaptureCollectionView::itemRect(int index) const {
    if (index < 0 || index >= m_captures.size())
        return {};
    return contentRect(index).translated(0, -verticalScrollBar()->value()).toRect();
}

QRect CaptureCollectionView::starRectOfItem(int index) const {
    if (index < 0 || index >= m_captures.size())
        return {};
    return starRect(contentRect(index)).translated(0, -verticalScrollBar()->value()).toRect();
}

int CaptureCollectionView::indexAt(const QPoint& point) const {
    const qreal y = point.y() + verticalScrollBar()->value();
    // A band one pixel high. The range is only a set of candidates (a grid answers with a whole
    // row), so each rect is still tested below.
    const auto [first, last] = indexRange(y, y + 1);
    for (int index = first; index < last; ++index) {
        const QRectF rect = contentRect(index);
        // Half-open, so a point on the gap's edge belongs to one item only.
        if (point.x() >= rect.left() && point.x() < rect.right() && y >= rect.top() &&
            y < rect.bottom())
            return index;
    }
    return -1;
}

QList<std::pair<int, QRectF>> CaptureCollectionView::itemsInView() const {
    const qreal offset = verticalScrollBar()->value();
    const auto [first, last] = indexRange(offset, offset + viewport()->height());
    QList<std::pair<int, QRectF>> items;
    for (int index = first; index < last; ++index)
        items.append({index, contentRect(index).translated(0, -offset)});
    return items;
}

void CaptureCollectionView::relayout() {
    layoutItems(viewport()->width());
    // The layout comes first because the content height depends on it. Rounding up keeps the last
    // partial pixel reachable: content of 500.4 in a viewport of 300 gives a range of 201. Content
    // that fits gives 0, which hides the bar.
    const int range =
        std::max(0, static_cast<int>(std::ceil(contentHeight())) - viewport()->height());
    verticalScrollBar()->setRange(0, range);
    verticalScrollBar()->setPageStep(viewport()->height());
    viewport()->update();
}

void CaptureCollectionView::paintEvent(QPaintEvent* event) {
    QPainter painter(viewport());
    const qreal offset = verticalScrollBar()->value();
    const QRect exposed = event->rect();
    // QRect::bottom() is the last row inside the rect, so one is added to get the open end of the
    // band: top 0 and height 100 give bottom 99 and a band up to 100.
    const auto [first, last] = indexRange(exposed.top() + offset, exposed.bottom() + 1 + offset);
    for (int index = first; index < last; ++index) {
        const QRectF rect = contentRect(index).translated(0, -offset);
        // Skips the candidates beside the exposed area, such as the other cards of a grid row.
        if (!rect.intersects(exposed))
            continue;
        const CDCapture& capture = *m_captures[index];
        paintItem(painter, rect, capture, isSelected(capture), &capture == m_hovered,
                  event->region());
    }
}

void CaptureCollectionView::resizeEvent(QResizeEvent* event) {
    QAbstractScrollArea::resizeEvent(event);
    relayout();
}

void CaptureCollectionView::mousePressEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const int index = indexAt(event->position().toPoint());
    if (index < 0)
        return;
    CDCapture* capture = m_captures[index];
    // A press means the pointer is over the item, even when no move came first.
    setHovered(capture);
    // Checked before selecting, so a click on the star leaves the selection as it is.
    if (hitsStar(index, event->position().toPoint())) {
        toggleFavorite(capture);
        return;
    }
    // A record without an id is sent under a fresh random one, and isSelected() stays false for
    // it.
    m_viewModel.selectCapture(capture->id().value_or(QUuid::createUuid()), false);
}

// Qt delivers the second press of a double click here instead of to mousePressEvent(), so the
// first click has already selected the item or flipped its star.
void CaptureCollectionView::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mouseDoubleClickEvent(event);
    const int index = indexAt(event->position().toPoint());
    if (index < 0)
        return;
    CDCapture* capture = m_captures[index];
    // The second click on the star is a second click of the button.
    if (hitsStar(index, event->position().toPoint()))
        return toggleFavorite(capture);
    if (m_onOpenCapture)
        m_onOpenCapture(capture);
}

void CaptureCollectionView::mouseMoveEvent(QMouseEvent* event) {
    const int index = indexAt(event->position().toPoint());
    setHovered(index < 0 ? nullptr : m_captures[index]);
    QAbstractScrollArea::mouseMoveEvent(event);
}

void CaptureCollectionView::leaveEvent(QEvent* event) {
    setHovered(nullptr);
    QAbstractScrollArea::leaveEvent(event);
}

// Painting reads the scroll bar's value itself, so nothing needs moving here.
void CaptureCollectionView::scrollContentsBy(int, int) {
    viewport()->update();
}

void CaptureCollectionView::reloadCaptures() {
    m_captures = m_viewModel.captures();
    // Only the address is compared; the old record is not read, since it may have left the list.
    if (indexOf(m_hovered) < 0)
        m_hovered = nullptr;
    relayout();
    capturesShownChanged();
}

bool CaptureCollectionView::isSelected(const CDCapture& capture) const {
    const std::optional<QUuid> id = capture.id();
    return id && m_viewModel.selectedCaptures().contains(*id);
}

// `index` must be valid, as it is not checked here. The callers get it from indexAt(), so the
// slack counts only inside the item.
bool CaptureCollectionView::hitsStar(int index, const QPoint& point) const {
    if (!starReacts(m_captures[index] == m_hovered))
        return false;
    // A little slack around the symbol makes it easier to hit.
    return starRectOfItem(index).adjusted(-4, -4, 4, 4).contains(point);
}

void CaptureCollectionView::toggleFavorite(CDCapture* capture) {
    m_viewModel.toggleFavorite(capture);
    // The refetch hands back the same records when the filter keeps this one, so nothing
    // else would draw the new star.
    const int index = indexOf(capture);
    // Looked up after the toggle because that may have reloaded the list; -1 means the record is
    // no longer shown.
    if (index >= 0)
        viewport()->update(itemRect(index));
}

void CaptureCollectionView::setHovered(CDCapture* capture) {
    if (capture == m_hovered)
        return;
    // Both the old and the new item are repainted, and nothing else.
    const int before = indexOf(m_hovered);
    m_hovered = capture;
    if (before >= 0)
        viewport()->update(itemRect(before));
    const int after = indexOf(m_hovered);
    if (after >= 0)
        viewport()->update(itemRect(after));
}

int CaptureCollectionView::indexOf(CDCapture* capture) const {
    return capture ? static_cast<int>(m_captures.indexOf(capture)) : -1;
}
