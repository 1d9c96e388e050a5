/*
 * Runs one set of behaviour tests over both the grid and the list of captures, then a few over the
 * grid alone. The shared fixture saves three captures, builds a view model over the store and a
 * view over the model, and waits for the window to appear. Tests then send mouse events to the
 * viewport and read the outcome from the model's selection, the stored capture, the view's item
 * rectangles or the list filled by the open callback. Tests that add captures after the model
 * exists call fetchCaptures() before they look at the view again.
 */
#include "Views/Library/LibraryGrid.h"

#include "LibraryFixture.h"
#include "ViewModels/LibraryViewModel.h"
#include "Views/Library/LibraryList.h"

#include <QLabel>
#include <QPaintEvent>
#include <QScrollBar>
#include <QTest>

#include <gtest/gtest.h>

#include <memory>

namespace {

// Collects the rectangles the viewport is asked to repaint.
class PaintRecorder : public QObject {
public:
    // Qt drops an event filter by itself when the filter object is destroyed, so a recorder on the
    // stack needs no removal.
    explicit PaintRecorder(QWidget* widget) { widget->installEventFilter(this); }
    // Union of the regions seen so far, so an area repainted in several pieces still counts as
    // covered.
    QRegion painted;

protected:
    bool eventFilter(QObject*, QEvent* event) override {
        if (event->type() == QEvent::Paint)
            painted += static_cast<QPaintEvent*>(event)->region();
        // False passes the event on, so the watched widget still paints itself.
        return false;
    }
};

enum class Kind { grid, list };

class LibraryViewsTest : public testing::TestWithParam<Kind> {
protected:
    void SetUp() override {
        // A higher number means a newer capture, so the views show these three in the reverse of
        // the order they are added.
        oldest = addCapture(store, "Oldest", 1);
        middle = addCapture(store, "Middle", 2, "recording");
        newest = addCapture(store, "Newest", 3);
        store.save();
        model = std::make_unique<LibraryViewModel>(store);
        makeView();
    }

    void makeView() {
        // The callback just records, which lets a test tell opening a capture from selecting it.
        const auto open = [this](CDCapture* capture) { opened.append(capture); };
        if (GetParam() == Kind::grid)
            view = std::make_unique<LibraryGrid>(*model, open);
        else
            view = std::make_unique<LibraryList>(*model, open);
        view->resize(900, 600);
        view->show();
        // Item positions and mouse events need a window that is laid out and on screen.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(view.get()));
    }

    QWidget* viewport() const { return view->viewport(); }
    // Item and star rectangles are in viewport coordinates, so mouse events built from them must
    // go to the viewport and not to the view.
    QPoint centreOf(int index) const { return view->itemRect(index).center(); }
    QPoint starOf(int index) const { return view->starRectOfItem(index).center(); }
    void hover(int index) const { QTest::mouseMove(viewport(), centreOf(index)); }

    // Members are destroyed in reverse order, so the view goes before the model it was built on,
    // and the model before the store.
    PersistenceController store{true};
    CDCapture* oldest = nullptr;
    CDCapture* middle = nullptr;
    CDCapture* newest = nullptr;
    std::unique_ptr<LibraryViewModel> model;
    std::unique_ptr<CaptureCollectionView> view;
    QList<CDCapture*> opened;
};

TEST_P(LibraryViewsTest, ShowsTheCapturesNewestFirstInReadingOrder) {
    ASSERT_EQ(view->shownCaptures(), (QList<CDCapture*>{newest, middle, oldest}));
    const QRect first = view->itemRect(0);
    const QRect second = view->itemRect(1);
    // At a width of 900 the grid fits at least two cards side by side, so the first two share a
    // top edge; list rows are stacked.
    if (GetParam() == Kind::grid) {
        EXPECT_EQ(first.top(), second.top());
        EXPECT_LT(first.right(), second.left());
    } else {
        EXPECT_LT(first.bottom(), second.top());
    }
    EXPECT_EQ(view->indexAt(centreOf(2)), 2);
}

TEST_P(LibraryViewsTest, AClickSelectsExactlyTheClickedRecord) {
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(model->selectedCaptures(), QSet<QUuid>{*middle->id()});
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf(2));
    // The second click replaces the first selection instead of adding to it.
    EXPECT_EQ(model->selectedCaptures(), QSet<QUuid>{*oldest->id()});
    EXPECT_TRUE(opened.isEmpty());
}

TEST_P(LibraryViewsTest, AClickOnARecordWithoutIdSelectsNothingThatIsShown) {
    newest->setId(std::nullopt);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, centreOf(0));
    // The click still puts one id in the selection, but it must match none of the shown captures.
    // Testing capture->id() first keeps the loop from dereferencing the empty id of the clicked
    // record.
    ASSERT_EQ(model->selectedCaptures().size(), 1);
    for (const CDCapture* capture : view->shownCaptures())
        EXPECT_FALSE(capture->id() && model->selectedCaptures().contains(*capture->id()));
}

TEST_P(LibraryViewsTest, ADoubleClickOpensTheRecord) {
    QTest::mouseDClick(viewport(), Qt::LeftButton, {}, centreOf(1));
    EXPECT_EQ(opened, QList<CDCapture*>{middle});
}

TEST_P(LibraryViewsTest, TheStarFlipsTheStoredFlagWithoutSelectingAndRepaintsAtOnce) {
    // The pointer goes over the card first, because the star answers only there.
    hover(0);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, starOf(0));
    EXPECT_TRUE(newest->isFavorite());
    // No pending changes means the click has also saved the flag.
    EXPECT_FALSE(store.viewContext()->hasChanges());
    EXPECT_TRUE(model->selectedCaptures().isEmpty());
    EXPECT_TRUE(opened.isEmpty());

    // Once hover and focus have settled, the refetch hands back the same list and the
    // selection stays, so only the view itself can ask for the new star to be drawn.
    QTest::qWait(50);
    PaintRecorder recorder(viewport());
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, starOf(0));
    EXPECT_FALSE(newest->isFavorite());
    const QRect star = view->starRectOfItem(0);
    // Subtracting the painted area from the star leaves whatever was not redrawn; if just the left
    // half had been painted, the right half would remain and the wait would go on. Waiting also
    // runs the event loop that delivers the paint events.
    EXPECT_TRUE(QTest::qWaitFor([&] { return (QRegion(star) - recorder.painted).isEmpty(); }));
}

TEST_P(LibraryViewsTest, WithTheFavouritesFilterAStarTurnedOffLeavesTheView) {
    newest->setIsFavorite(true);
    middle->setIsFavorite(true);
    model->setFilterType(LibraryViewModel::FilterType::favorites);
    // The flags have not been saved, yet the fetch is expected to find them.
    model->fetchCaptures();
    ASSERT_EQ(view->shownCaptures(), (QList<CDCapture*>{newest, middle}));
    hover(0);
    QTest::mouseClick(viewport(), Qt::LeftButton, {}, starOf(0));
    // No fetch is called here: the star click itself has to refresh the list.
    EXPECT_EQ(view->shownCaptures(), QList<CDCapture*>{middle});
}

TEST_P(LibraryViewsTest, PaintsOnlyWhatIsInViewOverManyRecords) {
    // Minutes 10 to 5009 give 5000 captures, 5003 with the fixture's three. All are newer than
    // those, so "Oldest" stays last, at index 5002.
    for (int minute = 10; minute < 5010; ++minute)
        addCapture(store, QString("Shot %1").arg(minute), minute);
    model->fetchCaptures();
    ASSERT_EQ(view->shownCaptures().size(), 5003);
    QScrollBar* bar = view->verticalScrollBar();
    ASSERT_GT(bar->maximum(), viewport()->height());
    bar->setValue(bar->maximum());
    const int last = static_cast<int>(view->shownCaptures().size()) - 1;
    // Item rectangles have to follow the scroll position, or the last one would lie far below the
    // viewport.
    EXPECT_TRUE(viewport()->rect().intersects(view->itemRect(last)));
    EXPECT_EQ(view->shownCaptures()[last], oldest);
    EXPECT_EQ(view->indexAt(centreOf(last)), last);
}

INSTANTIATE_TEST_SUITE_P(GridAndList, LibraryViewsTest, testing::Values(Kind::grid, Kind::list),
                         [](const auto& info) {
                             // Becomes the end of the test name, such as
                             // ".../ADoubleClickOpensTheRecord/Grid".
                             return info.param == Kind::grid ? "Grid" : "List";
                         });

TEST(LibraryGridTest, TheCardStarAnswersOnlyThroughThePointerOverTheCard) {
    PersistenceController store{true};
    CDCapture* capture = addCapture(store, "Only", 1);
    LibraryViewModel model(store);
    LibraryGrid grid(model, {});
    grid.resize(800, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    // Pressing on the star's place brings the pointer over the card, which shows the star.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {}, grid.starRectOfItem(0).center());
    EXPECT_TRUE(capture->isFavorite());
    // Between two cards nothing reacts.
    QTest::mouseClick(grid.viewport(), Qt::LeftButton, {},
                      grid.itemRect(0).topRight() + QPoint(6, 10));
    EXPECT_TRUE(model.selectedCaptures().isEmpty());
}

TEST(LibraryGridTest, TheEmptyStateShowsItsTextsUntilThereAreCaptures) {
    PersistenceController store{true};
    LibraryViewModel model(store);
    LibraryGrid grid(model, {});
    grid.resize(800, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    QStringList texts;
    // Labels without text are skipped, so the comparison covers just the wording, in child order.
    for (const QLabel* label : grid.emptyState()->findChildren<QLabel*>()) {
        if (!label->text().isEmpty())
            texts.append(label->text());
    }
    EXPECT_EQ(texts, (QStringList{"No Captures Yet",
                                  "Take a screenshot or start a recording to get started."}));
    EXPECT_TRUE(grid.emptyState()->isVisible());

    addCapture(store, "First", 1);
    model.fetchCaptures();
    // isVisible() is true only inside a shown window, which is why the grid is shown before either
    // check.
    EXPECT_FALSE(grid.emptyState()->isVisible());
}

TEST(LibraryGridTest, ColumnsFollowTheWidth) {
    PersistenceController store{true};
    for (int minute = 0; minute < 12; ++minute)
        addCapture(store, "Shot", minute);
    LibraryViewModel model(store);
    LibraryGrid grid(model, {});
    grid.resize(1200, 600);
    grid.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&grid));
    const int wide = grid.columns().count;
    grid.resize(420, 600);
    // Lets layout work still queued after the resize run before the columns are read.
    QCoreApplication::processEvents();
    EXPECT_LT(grid.columns().count, wide);
    for (int index = 0; index < 12; ++index) {
        const QRect card = grid.itemRect(index);
        // Losing width has to cost columns, not squeeze the cards: at 420 pixels three cards of
        // 159 would need 477, so at most two fit.
        EXPECT_GE(card.width(), 159);
        EXPECT_LE(card.width(), 251);
        EXPECT_LE(card.right(), grid.viewport()->width());
    }
}

} // namespace
