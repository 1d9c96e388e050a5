/*
 * Shows the menu bar panel over a store and checks that its recent rows follow the store, that its
 * entries record an action in the hotkey manager and that its quit button runs the callback it was
 * given. The fixture owns the store, a hotkey manager over a fake key monitor and a counter in
 * place of the real termination. Changes in the store reach the panel through the event loop, so
 * the tests wait for a row to change before they compare the list.
 */
#include "Views/MenuBarView.h"

#include "Platform/KeyMonitor/FakeKeyMonitor.h"
#include "Platform/Store/ObjectContext.h"
#include "Platform/Symbols.h"
#include "Services/HotkeyManager.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/PersistenceController.h"
#include "Views/MenuBarButton.h"
#include "Views/RecentCaptureRow.h"

#include <QLabel>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

namespace {

// A fixed moment in UTC, so the order of the records depends neither on the clock nor on the time
// zone of the machine.
const QDateTime base(QDate(2026, 3, 1), QTime(9, 0), Qt::UTC);

class MenuBarViewTest : public ::testing::Test {
protected:
    // Saves at once, so the context has no pending changes afterwards and a later check of
    // hasChanges() sees only what the panel itself did.
    CDCapture* addCapture(const QString& title, const QDateTime& createdAt) {
        auto* capture = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
        capture->setTitle(title);
        capture->setCreatedAt(createdAt);
        capture->setType(QStringLiteral("screenshot"));
        store.save();
        return capture;
    }

    // The quit callback only counts, so a click on the quit button cannot end the test process. It
    // captures the fixture, which outlives the view because each test holds the view in a local
    // variable.
    std::unique_ptr<MenuBarView> makeView() {
        auto view =
            std::make_unique<MenuBarView>(hotkeys, store.viewContext(), [this] { ++quitCalls; });
        view->show();
        return view;
    }

    static QStringList shownTitles(const MenuBarView& view) {
        QStringList titles;
        // Reads the text the rows show, from top to bottom, and not the titles in the records, so
        // a row that was not refreshed is noticed.
        for (RecentCaptureRow* row : view.recentRows())
            titles.append(row->titleText());
        return titles;
    }

    // The store file of this test's own data folder.
    PersistenceController store;
    // Must stay above the hotkey manager, which is constructed from it.
    FakeKeyMonitor monitor;
    HotkeyManager hotkeys{monitor};
    int quitCalls = 0;
};

TEST_F(MenuBarViewTest, ShowsTheFiveNewestCapturesAndFollowsTheStore) {
    // Inserted out of date order, so the order shown can only come from the sort.
    for (const int day : {3, 0, 6, 1, 5, 2, 4})
        addCapture(QStringLiteral("day %1").arg(day), base.addDays(day));
    auto view = makeView();
    // Days 0 to 6 make seven records. The five newest are 6 down to 2, so days 1 and 0 are left
    // out.
    EXPECT_EQ(shownTitles(*view), QStringList({"day 6", "day 5", "day 4", "day 3", "day 2"}));
    EXPECT_TRUE(view->emptyLabel()->isHidden());

    addCapture(QStringLiteral("newest"), base.addDays(10));
    // value(0) gives an empty string when there are no rows at that moment, so polling is harmless
    // even while the list is being rebuilt.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTitles(*view).value(0) == "newest"; }));
    EXPECT_EQ(shownTitles(*view), QStringList({"newest", "day 6", "day 5", "day 4", "day 3"}));

    // An older record inserted now stays out of the five.
    addCapture(QStringLiteral("old"), base.addDays(-1));
    // Nothing is expected to change, so there is no condition to wait for; running the pending
    // events gives a wrong update its chance to appear.
    QCoreApplication::processEvents();
    EXPECT_EQ(shownTitles(*view), QStringList({"newest", "day 6", "day 5", "day 4", "day 3"}));

    // A rename of a shown record is drawn.
    view->recentRows().at(1)->capture()->setTitle(QStringLiteral("renamed"));
    // The new title is not saved, so the panel has to react to the change in the context and not
    // only to a save. Index 1 is "day 6", below "newest".
    EXPECT_TRUE(QTest::qWaitFor([&] { return shownTitles(*view).value(1) == "renamed"; }));
}

TEST_F(MenuBarViewTest, AnEmptyStoreSaysSoUntilACaptureArrives) {
    auto view = makeView();
    EXPECT_TRUE(view->recentRows().isEmpty());
    EXPECT_EQ(view->emptyLabel()->text(), QStringLiteral("No recent captures"));
    EXPECT_TRUE(view->emptyLabel()->isVisible());

    CDCapture* capture = addCapture(QStringLiteral("first"), base);
    // The rows and the label have to change together: the label goes when the first row appears
    // and comes back when the last one is removed.
    ASSERT_TRUE(QTest::qWaitFor([&] { return view->recentRows().size() == 1; }));
    EXPECT_FALSE(view->emptyLabel()->isVisible());

    store.viewContext()->deleteObject(capture);
    store.save();
    EXPECT_TRUE(QTest::qWaitFor([&] { return view->recentRows().isEmpty(); }));
    EXPECT_TRUE(view->emptyLabel()->isVisible());
}

TEST_F(MenuBarViewTest, EntriesRecordTheirActionAndNothingElse) {
    struct Case {
        QString title;
        QString icon;
        QString shortcut;
        CaptureAction action;
    };
    // Listed in the order of the buttons in the panel, since the loop pairs them by index. The
    // size check before the loop keeps that index within both lists.
    const QList<Case> cases{
        {"Region Screenshot", "crop", "Ctrl+Shift+5", CaptureAction::regionScreenshot},
        {"Full Screen", "desktopcomputer", "Ctrl+Shift+6", CaptureAction::fullScreenScreenshot},
        {"Window Screenshot", "macwindow", "Ctrl+Shift+7", CaptureAction::windowScreenshot},
        {"Start Recording", "record.circle", "Ctrl+Shift+8", CaptureAction::startStopRecording},
        {"Open Library", "photo.on.rectangle.angled", "Ctrl+Shift+O", CaptureAction::openLibrary},
    };
    auto view = makeView();
    const QList<MenuBarButton*> buttons = view->buttons();
    ASSERT_EQ(buttons.size(), cases.size());
    for (qsizetype i = 0; i < cases.size(); ++i) {
        const Case& expected = cases[i];
        MenuBarButton* button = buttons[i];
        SCOPED_TRACE(expected.title.toStdString());
        EXPECT_EQ(button->title(), expected.title);
        EXPECT_EQ(button->iconName(), expected.icon);
        // Makes sure that the name belongs to a known symbol, because comparing two strings alone
        // would also accept a misspelt name used on both sides.
        EXPECT_TRUE(Symbols::exists(expected.icon));
        EXPECT_EQ(button->shortcut(), expected.shortcut);
        QTest::mouseClick(button, Qt::LeftButton);
        EXPECT_EQ(hotkeys.lastAction(), expected.action);
    }
    EXPECT_EQ(quitCalls, 0);
    EXPECT_TRUE(view->isVisible());
    // An entry sets the action directly, so the clicks must not have started the key monitor as a
    // side effect, nor closed the panel or quit.
    EXPECT_FALSE(hotkeys.isMonitoring());
}

TEST_F(MenuBarViewTest, TheSameEntryTwiceChangesTheActionOnce) {
    auto view = makeView();
    QSignalSpy changes(&hotkeys, &HotkeyManager::lastActionChanged);
    // Index 3 is the "Start Recording" entry. The signal announces a change of the value and not a
    // click, so the second click, which sets the same action, stays silent.
    MenuBarButton* recording = view->buttons().at(3);
    QTest::mouseClick(recording, Qt::LeftButton);
    QTest::mouseClick(recording, Qt::LeftButton);
    EXPECT_EQ(changes.size(), 1);
    EXPECT_EQ(hotkeys.lastAction(), CaptureAction::startStopRecording);
}

TEST_F(MenuBarViewTest, ClickingARecentCaptureChangesNothing) {
    addCapture(QStringLiteral("shot"), base);
    auto view = makeView();
    QSignalSpy changes(&hotkeys, &HotkeyManager::lastActionChanged);
    ASSERT_EQ(view->recentRows().size(), 1);
    QTest::mouseClick(view->recentRows().first(), Qt::LeftButton);
    QCoreApplication::processEvents();
    EXPECT_EQ(changes.size(), 0);
    // The record was saved when it was added, so a pending change here could only come from the
    // click.
    EXPECT_FALSE(store.viewContext()->hasChanges());
    EXPECT_EQ(view->recentRows().first()->titleText(), QStringLiteral("shot"));
    EXPECT_EQ(quitCalls, 0);
}

TEST_F(MenuBarViewTest, QuitRunsTheTerminationPath) {
    auto view = makeView();
    EXPECT_EQ(view->quitButton()->text(), QStringLiteral("Quit Lumeran"));
    QTest::mouseClick(view->quitButton(), Qt::LeftButton);
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(MenuBarViewTest, ThePanelIsTwoHundredEightyWide) {
    auto view = makeView();
    EXPECT_EQ(view->width(), 280);
    // Each entry spans the full width of the panel, so there is no margin at its sides that would
    // ignore a click.
    for (MenuBarButton* button : view->buttons())
        EXPECT_EQ(button->width(), 280) << button->title().toStdString();
}

} // namespace
