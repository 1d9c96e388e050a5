// The library grid over 100,000 stored captures beside Qt's own icon-mode list view over the
// same records: time from making the view to its first painted screen, and to repaint after
// scrolling one page. Both read every thumbnail from its file at each paint.
#include "Platform/Store/ObjectContext.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/PersistenceController.h"
#include "ViewModels/LibraryViewModel.h"
#include "Views/Library/CaptureThumbnail.h"
#include "Views/Library/LibraryGrid.h"

#include <QAbstractListModel>
#include <QApplication>
#include <QElapsedTimer>
#include <QImage>
#include <QListView>
#include <QPainter>
#include <QScrollBar>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>

namespace {

constexpr int recordCount = 100000;
// The records share these files in turn, so record 64 shows the same picture as record 0. Each
// paint still reads a file, but the disk holds 64 of them instead of 100,000.
constexpr int thumbnailFiles = 64;
constexpr int pages = 20;
// An odd number of rounds gives the median a true middle value.
constexpr int rounds = 5;

// Counts the paints a widget receives.
class PaintCounter : public QObject {
public:
    // Qt removes the filter when either object is destroyed, so the counter and the widget may go
    // in any order.
    explicit PaintCounter(QWidget* widget) { widget->installEventFilter(this); }
    int paints = 0;

protected:
    // The filter runs before the widget handles the event, so the count rises just ahead of the
    // actual painting. Returning false passes the event on; returning true would swallow the paint
    // that is being timed.
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            ++paints;
        return false;
    }
};

// The peer's model: the same records, thumbnails read at each paint as well.
class CaptureListModel : public QAbstractListModel {
public:
    // The model holds bare pointers and owns none of the captures, so the store they came from
    // must outlive it.
    explicit CaptureListModel(QList<CDCapture*> captures)
        : m_captures(std::move(captures)) {}
    int rowCount(const QModelIndex& parent) const override {
        // A list has no children, so a valid parent must report zero rows.
        return parent.isValid() ? 0 : static_cast<int>(m_captures.size());
    }
    QVariant data(const QModelIndex& index, int role) const override {
        const CDCapture* capture = m_captures[index.row()];
        if (role == Qt::DisplayRole)
            return capture->title().value_or("Untitled");
        if (role == Qt::DecorationRole)
            return CaptureThumbnail::read(capture->thumbnailURL());
        return {};
    }

private:
    QList<CDCapture*> m_captures;
};

double milliseconds(const QElapsedTimer& timer) {
    return timer.nsecsElapsed() / 1e6;
}

// From making the view to its first paint, and the mean repaint after one page of scrolling.
struct Timing {
    double firstPaint = 0;
    double pageScroll = 0;
};

// The timer starts before make() runs, so building the view, and for the peer its model, counts
// towards the first paint. The view is deleted on return, which means each round starts with a new
// one.
Timing measure(const std::function<QAbstractScrollArea*()>& make) {
    QElapsedTimer timer;
    timer.start();
    std::unique_ptr<QAbstractScrollArea> view(make());
    // A scroll area draws its content in the viewport, so the paints to count arrive there and not
    // at the view itself.
    PaintCounter counter(view->viewport());
    view->resize(1400, 900);
    view->show();
    // Events are delivered inside processEvents, so by the time it returns with the count raised,
    // that paint has finished and its cost is in the time read next.
    while (counter.paints == 0)
        QApplication::processEvents();
    Timing timing;
    timing.firstPaint = milliseconds(timer);

    QScrollBar* bar = view->verticalScrollBar();
    timer.restart();
    for (int page = 0; page < pages; ++page) {
        // Moving the bar would merely schedule a paint, and several could merge into one.
        // repaint() draws at once, so each of the 20 steps costs one full paint and the division
        // below gives a true mean per page.
        bar->setValue(bar->value() + bar->pageStep());
        view->viewport()->repaint();
    }
    timing.pageScroll = milliseconds(timer) / pages;
    return timing;
}

// The values are passed by copy, so sorting leaves the caller's order alone. The list must not be
// empty; five values give index 2, and an even count gives the upper of the middle two.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QTemporaryDir folder;
    QStringList thumbnails;
    for (int index = 0; index < thumbnailFiles; ++index) {
        QImage image(300, 188, QImage::Format_RGB32);
        // The hue reaches 63 * 5 = 315, below the limit of 359 that fromHsv accepts.
        image.fill(QColor::fromHsv(index * 5, 140, 220));
        // The temporary painter is destroyed at the end of this statement, so the drawing is
        // complete before the image is saved.
        QPainter(&image).fillRect(40, 30, 150, 90, Qt::white);
        thumbnails.append(folder.filePath(QString("thumb_%1.png").arg(index)));
        image.save(thumbnails.last());
    }

    PersistenceController store(true);
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1766000000, Qt::UTC);
    for (int index = 0; index < recordCount; ++index) {
        auto* capture = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
        capture->setId(QUuid::createUuid());
        capture->setTitle(QString("Capture %1").arg(index));
        // Captures are one minute apart, so no two share a creation time and their order by date
        // is fixed. The whole set covers about 69 days.
        capture->setCreatedAt(start.addSecs(index * 60));
        capture->setType(index % 5 == 0 ? "recording" : "screenshot");
        capture->setThumbnailURL(thumbnails[index % thumbnailFiles]);
        capture->setWidth(1920);
        capture->setHeight(1080);
    }
    // Saving comes before the fetch timer starts, so the cost of inserting the records stays out
    // of fetch_ms, which covers constructing the view model.
    store.save();
    QElapsedTimer fetchTimer;
    fetchTimer.start();
    LibraryViewModel model(store);
    const double fetch = milliseconds(fetchTimer);

    std::vector<double> gridFirst, gridScroll, peerFirst, peerScroll;
    // Grid and peer alternate within each round, so a slow spell on the machine tends to affect
    // both instead of only one.
    for (int round = 0; round < rounds; ++round) {
        const Timing grid = measure([&] { return new LibraryGrid(model, {}); });
        gridFirst.push_back(grid.firstPaint);
        gridScroll.push_back(grid.pageScroll);
        const Timing peer = measure([&] {
            auto* view = new QListView;
            view->setViewMode(QListView::IconMode);
            // With uniform sizes the list view may lay out all items from one size instead of
            // asking for 100,000, which keeps the comparison from resting on a slow default.
            view->setUniformItemSizes(true);
            view->setResizeMode(QListView::Adjust);
            view->setIconSize(QSize(200, 120));
            view->setGridSize(QSize(212, 170));
            auto* listModel = new CaptureListModel(model.captures());
            // The view does not take ownership of a model set on it. Making the view its parent
            // deletes the model along with the view at the end of each measurement.
            listModel->setParent(view);
            view->setModel(listModel);
            return view;
        });
        peerFirst.push_back(peer.firstPaint);
        peerScroll.push_back(peer.pageScroll);
    }

    std::printf("records=%d\n", recordCount);
    std::printf("fetch_ms=%.1f\n", fetch);
    std::printf("first_paint_ms=%.1f\n", median(gridFirst));
    std::printf("page_scroll_ms=%.2f\n", median(gridScroll));
    std::printf("qlistview_first_paint_ms=%.1f\n", median(peerFirst));
    std::printf("qlistview_page_scroll_ms=%.2f\n", median(peerScroll));
    std::printf("first_paint_budget_ms=200\n");
    // Below 1 the grid reached its first paint sooner than the list view: 50 ms against 200 ms
    // gives 0.25. The budget is printed for comparison and does not affect the exit code.
    std::printf("ratio=%.4f\n", median(gridFirst) / median(peerFirst));
    return 0;
}
