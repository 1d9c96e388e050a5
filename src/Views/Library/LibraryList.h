#pragma once

#include "Views/Library/CaptureCollectionView.h"

// The library as a list of rows, painted only while in view. With no captures the list is
// simply empty.
class LibraryList : public CaptureCollectionView {
    Q_OBJECT

public:
    static constexpr double inset = 8;
    static constexpr double rowSpacing = 2;

    LibraryList(LibraryViewModel& viewModel, OpenCapture onOpenCapture, QWidget* parent = nullptr);

protected:
    void layoutItems(int viewportWidth) override;
    qreal contentHeight() const override;
    QRectF contentRect(int index) const override;
    std::pair<int, int> indexRange(qreal top, qreal bottom) const override;
    QRectF starRect(const QRectF& item) const override;
    bool starReacts(bool) const override { return true; }
    void paintItem(QPainter& painter, const QRectF& item, const CDCapture& capture, bool isSelected,
                   bool isHovering, const QRegion& exposed) override;

private:
    qreal m_width = 0;
    qreal m_rowHeight;
};
