#pragma once

#include "Views/Library/AdaptiveColumns.h"
#include "Views/Library/CaptureCollectionView.h"

#include <QTimer>

class QLabel;

// The library as a grid of cards, as many columns as fit (160 to 250 points wide, 12 apart),
// with an empty state while there are no captures. Cards are painted only while in view.
class LibraryGrid : public CaptureCollectionView {
    Q_OBJECT

public:
    static constexpr double minimumColumnWidth = 160;
    static constexpr double maximumColumnWidth = 250;
    static constexpr double spacing = 12;
    static constexpr double inset = 16;

    LibraryGrid(LibraryViewModel& viewModel, OpenCapture onOpenCapture, QWidget* parent = nullptr);

    const AdaptiveColumns& columns() const { return m_columns; }
    // Shown while there are no captures.
    QWidget* emptyState() const { return m_emptyState; }

protected:
    void layoutItems(int viewportWidth) override;
    qreal contentHeight() const override;
    QRectF contentRect(int index) const override;
    std::pair<int, int> indexRange(qreal top, qreal bottom) const override;
    QRectF starRect(const QRectF& item) const override;
    bool starReacts(bool isHovering) const override { return isHovering; }
    void paintItem(QPainter& painter, const QRectF& item, const CDCapture& capture, bool isSelected,
                   bool isHovering, const QRegion& exposed) override;
    void capturesShownChanged() override;
    void resizeEvent(QResizeEvent* event) override;

private:
    int rowCount() const;
    void refreshDates();

    AdaptiveColumns m_columns;
    qreal m_cardHeight;
    QWidget* m_emptyState;
    QTimer m_clock; // keeps the relative dates current
};
