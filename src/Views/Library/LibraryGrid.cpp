/*
 * Lays the records out as equal cards in rows and computes each position from the index alone.
 * layoutItems() stores the columns that all the other geometry reads, so a layout has to come
 * before any lookup or paint. Drawing and the star's place are left to CaptureCard. A timer
 * repaints the dates each second, and a child widget over the viewport shows the message for an
 * empty library.
 */
#include "Views/Library/LibraryGrid.h"

#include "Platform/Symbols.h"
#include "Views/Library/CaptureCard.h"
#include "Views/Library/LibraryStyle.h"

#include <QDateTime>
#include <QLabel>
#include <QResizeEvent>
#include <QVBoxLayout>

#include <cmath>

namespace {

// The label has no parent yet; adding it to the layout hands it to the empty state widget.
QLabel* emptyStateLabel(const QString& text, const QFont& font, const QColor& color) {
    auto* label = new QLabel(text);
    label->setFont(font);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText, color);
    label->setPalette(palette);
    return label;
}

} // namespace

LibraryGrid::LibraryGrid(LibraryViewModel& viewModel, OpenCapture onOpenCapture, QWidget* parent)
    : CaptureCollectionView(viewModel, std::move(onOpenCapture), parent)
    , m_cardHeight(CaptureCard::height())
    , m_emptyState(new QWidget(viewport())) {
    auto* layout = new QVBoxLayout(m_emptyState);
    layout->setSpacing(12);
    // Between two equal stretches, the top margin of 100 puts the block about 50 pixels below the
    // middle.
    layout->setContentsMargins(0, 100, 0, 0);
    layout->addStretch();
    auto* symbol = new QLabel;
    symbol->setAlignment(Qt::AlignCenter);
    symbol->setPixmap(Symbols::pixmap("camera.viewfinder", QSize(48, 48),
                                      LibraryStyle::secondary(palette()), devicePixelRatioF()));
    layout->addWidget(symbol);
    layout->addWidget(emptyStateLabel("No Captures Yet", LibraryStyle::title2(),
                                      LibraryStyle::secondary(palette())));
    layout->addWidget(emptyStateLabel("Take a screenshot or start a recording to get started.",
                                      LibraryStyle::body(), LibraryStyle::tertiary(palette())));
    layout->addStretch();
    m_emptyState->setVisible(shownCaptures().isEmpty());

    m_clock.setInterval(1000);
    connect(&m_clock, &QTimer::timeout, this, &LibraryGrid::refreshDates);
    m_clock.start();
    // By now the overrides of this class are in place, which was not so in the base constructor.
    relayout();
}

void LibraryGrid::layoutItems(int viewportWidth) {
    // The row and column arithmetic divides by the column count, so it must be at least 1 for any
    // width.
    m_columns = AdaptiveColumns::fit(viewportWidth - 2 * inset, minimumColumnWidth,
                                     maximumColumnWidth, spacing);
}

int LibraryGrid::rowCount() const {
    const auto count = static_cast<int>(shownCaptures().size());
    // Rounds up: 7 records in 3 columns give (7 + 2) / 3 = 3 rows, and no records give 0.
    return (count + m_columns.count - 1) / m_columns.count;
}

qreal LibraryGrid::contentHeight() const {
    const int rows = rowCount();
    // Without this, the formula below would count a gap of -1 rows.
    if (rows == 0)
        return 0;
    return 2 * inset + rows * m_cardHeight + (rows - 1) * spacing;
}

QRectF LibraryGrid::contentRect(int index) const {
    // In 3 columns, index 7 lands in row 2, column 1.
    const int row = index / m_columns.count;
    const int column = index % m_columns.count;
    return QRectF(inset + m_columns.left + column * (m_columns.width + spacing),
                  inset + row * (m_cardHeight + spacing), m_columns.width, m_cardHeight);
}

std::pair<int, int> LibraryGrid::indexRange(qreal top, qreal bottom) const {
    const int rows = rowCount();
    const qreal pitch = m_cardHeight + spacing;
    // With an inset of 16 and a pitch of 200, a band from 450 to 850 gives rows 2 up to but not
    // including 5. Rounding down, not towards zero, keeps a band that ends above the first row
    // empty. The gap below a row counts as part of it, so a returned row may lie just outside the
    // band.
    const int firstRow = std::clamp(static_cast<int>(std::floor((top - inset) / pitch)), 0, rows);
    const int lastRow =
        std::clamp(static_cast<int>(std::floor((bottom - inset) / pitch)) + 1, firstRow, rows);
    const auto count = static_cast<int>(shownCaptures().size());
    // The last row may be partly filled, so both ends stop at the number of records.
    return {std::min(count, firstRow * m_columns.count),
            std::min(count, lastRow * m_columns.count)};
}

QRectF LibraryGrid::starRect(const QRectF& item) const {
    return CaptureCard::starRect(item);
}

void LibraryGrid::paintItem(QPainter& painter, const QRectF& item, const CDCapture& capture,
                            bool isSelected, bool isHovering, const QRegion& exposed) {
    CaptureCard::paint(painter, item, capture, isSelected, isHovering, QDateTime::currentDateTime(),
                       palette(), exposed);
}

void LibraryGrid::capturesShownChanged() {
    m_emptyState->setVisible(shownCaptures().isEmpty());
}

void LibraryGrid::resizeEvent(QResizeEvent* event) {
    CaptureCollectionView::resizeEvent(event);
    // The empty state is in no layout of the viewport, so it has to be resized by hand.
    m_emptyState->setGeometry(viewport()->rect());
}

// Each date rect is widened to whole pixels, so no edge of the old text is left behind. The
// current time is read later, in paintItem().
void LibraryGrid::refreshDates() {
    // Only the dates move with time; repainting them alone leaves the thumbnails unread.
    for (const auto& [index, rect] : itemsInView())
        viewport()->update(CaptureCard::dateRect(rect).toAlignedRect());
}
