#pragma once

#include <QAbstractScrollArea>
#include <QList>
#include <QRectF>

#include <functional>
#include <utility>

class CDCapture;
class LibraryViewModel;
class QRegion;

// What the library grid and list share: a scrolling view over the view model's captures that
// paints only the items in view, selects on a click, passes a double-clicked record to the
// open callback and flips a favourite from its star. Items are known by their record, so a
// refetch that reorders them keeps the hover on the same record.
class CaptureCollectionView : public QAbstractScrollArea {
    Q_OBJECT

public:
    using OpenCapture = std::function<void(CDCapture*)>;

    // `viewModel` must outlive the view.
    CaptureCollectionView(LibraryViewModel& viewModel, OpenCapture onOpenCapture,
                          QWidget* parent = nullptr);

    // The records shown, in order.
    const QList<CDCapture*>& shownCaptures() const { return m_captures; }
    // In viewport coordinates; an empty rect for an index out of range.
    QRect itemRect(int index) const;
    QRect starRectOfItem(int index) const;
    // The item under a viewport point, or -1.
    int indexAt(const QPoint& point) const;

protected:
    // Content coordinates are the viewport's plus the scroll offset.
    virtual void layoutItems(int viewportWidth) = 0;
    virtual qreal contentHeight() const = 0;
    virtual QRectF contentRect(int index) const = 0;
    // The indexes [first, last) of the items that may meet the band [top, bottom).
    virtual std::pair<int, int> indexRange(qreal top, qreal bottom) const = 0;
    virtual QRectF starRect(const QRectF& item) const = 0;
    virtual bool starReacts(bool isHovering) const = 0;
    virtual void paintItem(QPainter& painter, const QRectF& item, const CDCapture& capture,
                           bool isSelected, bool isHovering, const QRegion& exposed) = 0;
    // Called whenever the records shown change.
    virtual void capturesShownChanged() {}

    LibraryViewModel& viewModel() const { return m_viewModel; }
    // The items in view, in viewport coordinates.
    QList<std::pair<int, QRectF>> itemsInView() const;
    void relayout();

    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    void reloadCaptures();
    bool isSelected(const CDCapture& capture) const;
    bool hitsStar(int index, const QPoint& point) const;
    void toggleFavorite(CDCapture* capture);
    void setHovered(CDCapture* capture);
    int indexOf(CDCapture* capture) const;

    LibraryViewModel& m_viewModel;
    OpenCapture m_onOpenCapture;
    QList<CDCapture*> m_captures;
    CDCapture* m_hovered = nullptr;
};
