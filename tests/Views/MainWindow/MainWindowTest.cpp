/*
 * Drives a real main window through its toolbar, menu, sidebar, search field and capture overlay,
 * and checks what reaches the library model, the disk, standard output and the recorder. The
 * fixture seeds the store before the window exists; a test then calls open(), which builds the
 * storage service and the window over the fixture's services and starts counting fetches. The
 * capture and recording services share one fake backend, so a test shapes the platform's answers
 * by changing that object. Captures and recordings finish later on the event loop, so tests let it
 * run before they read the outcome.
 */
#include "Views/MainWindow.h"

#include "Platform/ScreenCapture/FakeCaptureBackend.h"
#include "Platform/Store/ObjectContext.h"
#include "Services/Capture/CaptureService.h"
#include "Services/Recording/RecordingService.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"
#include "Services/Storage/PersistenceController.h"
#include "Services/Storage/StorageService.h"
#include "ViewModels/LibraryViewModel.h"
#include "Views/Capture/OverlayWindow.h"
#include "Views/Capture/OverlayWindowController.h"
#include "Views/Components/InspectorPanel.h"
#include "Views/Components/LibraryDetailsPanel.h"
#include "Views/Components/SegmentedPicker.h"
#include "Views/Library/LibraryGrid.h"
#include "Views/Library/LibraryList.h"
#include "Views/Library/LibrarySidebar.h"
#include "Views/Recording/RecordingSetupView.h"
#include "support/TestEnvironment.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QImageReader>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <memory>

namespace {

// The window over a real store file and real capture, storage and recording services; only
// the screen-capture platform under them is the fake one, so captures are predictable.
class MainWindowTest : public testing::Test {
protected:
    void SetUp() override {
        // The folder and the tag come first because the records below are linked to them, and
        // everything is saved before a window exists so that the model's first fetch finds it.
        work = persistence.createFolder(QStringLiteral("Work"));
        bug = persistence.createTag(QStringLiteral("Bug"), QStringLiteral("red"));
        // Capture 1: a favourite screenshot in Work; 2: a recording tagged Bug; 3: a screenshot.
        for (int day = 1; day <= 3; ++day) {
            auto* capture = persistence.viewContext()->insert<CDCapture>(CDCapture::Entity);
            capture->setId(QUuid::createUuid());
            capture->setTitle(QStringLiteral("Capture %1").arg(day));
            // The dates lie exactly one day (86400 seconds) apart, so newest first is always
            // Capture 3, Capture 2, Capture 1 and no two records tie in the sort.
            capture->setCreatedAt(QDateTime::fromSecsSinceEpoch(1766000000 + day * 86400));
            capture->setType(day == 2 ? QStringLiteral("recording") : QStringLiteral("screenshot"));
            capture->setIsFavorite(day == 1);
            if (day == 1)
                capture->setFolder(work);
            if (day == 2)
                capture->addTag(bug);
        }
        persistence.save();
    }

    // Builds the storage service before the window, which is handed that service. A test that
    // opens a second window must reset the first one before calling this again, because the old
    // storage service is destroyed while the old window would still be alive.
    MainWindow& open() {
        storage = std::make_unique<StorageService>(capturesFolder, AppPaths::thumbnailsDirectory());
        window = std::make_unique<MainWindow>(
            MainWindow::Services{persistence, capture, *storage, recorder});
        // The spy is attached after the constructor has returned, so a fetch made during
        // construction is not counted. Every count in the tests therefore starts from zero at this
        // point.
        fetches = std::make_unique<QSignalSpy>(&window->libraryViewModel(),
                                               &LibraryViewModel::capturesFetched);
        window->show();
        // The tests check visibility and map points to the screen, which needs a window that is
        // really on screen and laid out.
        EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
        return *window;
    }

    // Reads the model's order, not that of a view. A record without a title shows up as an empty
    // string instead of being left out, so the length still equals the number of captures.
    QStringList titles() const {
        QStringList result;
        for (const CDCapture* capture : window->libraryViewModel().captures())
            result.append(capture->title().value_or(QString()));
        return result;
    }

    // QDir gives an empty list for a folder that does not exist, so a check for no files passes
    // both when the folder is empty and when it was never made.
    static QStringList filesIn(const QString& folder) {
        return QDir(folder).entryList(QDir::Files);
    }

    // Sends one left-button or move event straight to the panel, in the panel's own coordinates.
    // Qt wants two different values: the button that caused the event, which is none for a move,
    // and the buttons held once it has happened, which the caller passes in.
    static void mouse(QWidget* panel, QEvent::Type type, QPointF local, Qt::MouseButtons buttons) {
        QMouseEvent event(type, local, panel->mapToGlobal(local),
                          type == QEvent::MouseMove ? Qt::NoButton : Qt::LeftButton, buttons,
                          Qt::NoModifier);
        // sendEvent delivers at once, so the panel's handler has finished when this returns and
        // the steps of a drag cannot overtake each other.
        QApplication::sendEvent(panel, &event);
    }

    // A drag on the first overlay panel, as the user makes it.
    void dragOnOverlay(QPointF from, QPointF to) {
        // A failed ASSERT leaves only this helper, not the test that called it. The checks still
        // matter, because the next line would otherwise take the first element of an empty list.
        ASSERT_NE(window->overlayController(), nullptr);
        ASSERT_FALSE(window->overlayController()->panels().isEmpty());
        QWidget* panel = window->overlayController()->panels().first();
        mouse(panel, QEvent::MouseMove, from, Qt::NoButton);
        mouse(panel, QEvent::MouseButtonPress, from, Qt::LeftButton);
        // The pointer passes through the middle before it reaches the end, for example (200, 175)
        // on the way from (100, 100) to (300, 250), so the overlay sees more than one move with
        // the button held.
        mouse(panel, QEvent::MouseMove, (from + to) / 2, Qt::LeftButton);
        mouse(panel, QEvent::MouseMove, to, Qt::LeftButton);
        // On release the left button is the cause but is no longer held, hence no buttons here
        // while mouse() still reports the left one.
        mouse(panel, QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // Everything a click on "Screenshot" and a drag print, once the capture task has run.
    QString screenshotWithDrag(QPointF from, QPointF to) {
        // The capture starts before the click, as the tap message is printed by the click itself.
        // GoogleTest allows only one capture of standard output at a time, so a caller must not
        // have one open already.
        testing::internal::CaptureStdout();
        window->screenshotButton()->click();
        dragOnOverlay(from, to);
        // The capture runs as a task on the event loop after the overlay has handed over its
        // selection. Without this wait the output would be read, and the files and fetches
        // checked, before the task had run.
        QTest::qWait(50);
        return QString::fromStdString(testing::internal::GetCapturedStdout());
    }

    // The order of the members matters. They are built from top to bottom, so the backend exists
    // before the two services made from it, and destroyed from bottom to top, so the window goes
    // before the recorder, the storage, the capture service and the store it was given.
    std::shared_ptr<FakeCaptureBackend> backend =
        std::make_shared<FakeCaptureBackend>(FakeCaptureBackend::displaysOfQtScreens());
    PersistenceController persistence;
    CaptureService capture{backend};
    // A test that wants another folder assigns it before open(), where the storage service
    // receives it.
    QString capturesFolder = AppPaths::capturesDirectory();
    std::unique_ptr<StorageService> storage;
    RecordingService recorder{backend};
    std::unique_ptr<MainWindow> window;
    // Declared after the window so that it is destroyed first. When a test resets the window
    // early, Qt drops the spy's connection together with the model that sent the signal.
    std::unique_ptr<QSignalSpy> fetches;
    // Both are plain pointers to records made through the persistence controller; the fixture
    // never deletes them.
    CDFolder* work = nullptr;
    CDTag* bug = nullptr;
};

} // namespace

TEST_F(MainWindowTest, ANewWindowShowsAllCapturesNewestFirstAfterItsOneFetch) {
    // Standard output is captured from before the window is built until the event loop has run for
    // a moment, so a message printed by the constructor or by a queued start-up step would be
    // caught too.
    testing::internal::CaptureStdout();
    MainWindow& shown = open();
    QTest::qWait(20);
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()), QString());
    EXPECT_EQ(shown.centreTitle(), QStringLiteral("All Captures"));
    EXPECT_EQ(titles(), (QStringList{"Capture 3", "Capture 2", "Capture 1"}));
    // Only the model's own fetch when it was made: no change handler ran.
    EXPECT_EQ(fetches->count(), 0);
    // The platform may show the window larger than asked, so the actual size has only a lower
    // bound, while the minimum size is compared exactly.
    EXPECT_GE(shown.width(), 900);
    EXPECT_GE(shown.height(), 600);
    EXPECT_EQ(shown.minimumSize(), QSize(900, 600));
    EXPECT_EQ(shown.windowTitle(), QStringLiteral("Lumeran"));

    // Sidebar, grid and inspector side by side, the inspector with the library details.
    EXPECT_EQ(shown.centreView(), shown.grid());
    EXPECT_EQ(shown.displayMode(), DisplayMode::grid);
    for (QWidget* column : {static_cast<QWidget*>(shown.sidebar()), shown.centreView(),
                            static_cast<QWidget*>(shown.inspector())})
        EXPECT_TRUE(column->isVisible());
    // The centre view may sit inside nested containers, so its left edge is first mapped to window
    // coordinates. Its own x would be relative to its direct parent and say nothing about the
    // sidebar.
    EXPECT_LT(shown.sidebar()->geometry().right(), shown.centreView()->mapTo(&shown, QPoint()).x());
    EXPECT_TRUE(shown.inspector()->libraryDetails()->isVisible());
    EXPECT_EQ(shown.grid()->shownCaptures().size(), 3);
}

// Runs the selections one after another on the same window, so each row also checks that the
// conditions of the row before it were dropped. Reordering the rows changes which transitions are
// covered.
TEST_F(MainWindowTest, SidebarSelectionsSetTheFilterAndFetchOnce) {
    using Filter = LibraryViewModel::FilterType;
    // The two flags tell whether the model must hold the id of the Work folder or of the Bug tag.
    // When a flag is false the model must hold a null id, which stands for no such condition.
    struct Case {
        std::optional<SidebarItem> item;
        Filter filter;
        bool folder;
        bool tag;
        QString title;
        QStringList shown;
    };
    MainWindow& shown = open();
    // The expected titles follow from the seeded records: Work holds only Capture 1, which is also
    // the only favourite, Bug marks only Capture 2, which is also the only recording, and so the
    // screenshots are Captures 3 and 1.
    const Case cases[] = {
        {SidebarItem::folder(*work->id()), Filter::all, true, false, "Folder", {"Capture 1"}},
        // Leaving a folder for a smart folder clears the folder condition.
        {SidebarItem::favorites(), Filter::favorites, false, false, "Favorites", {"Capture 1"}},
        {SidebarItem::tag(*bug->id()), Filter::all, false, true, "Tag", {"Capture 2"}},
        {SidebarItem::screenshots(),
         Filter::screenshots,
         false,
         false,
         "Screenshots",
         {"Capture 3", "Capture 1"}},
        {SidebarItem::recordings(), Filter::recordings, false, false, "Recordings", {"Capture 2"}},
        {SidebarItem::recent(),
         Filter::all,
         false,
         false,
         "Recent",
         {"Capture 3", "Capture 2", "Capture 1"}},
        {std::nullopt,
         Filter::all,
         false,
         false,
         "All Captures",
         {"Capture 3", "Capture 2", "Capture 1"}},
        {SidebarItem::allCaptures(),
         Filter::all,
         false,
         false,
         "All Captures",
         {"Capture 3", "Capture 2", "Capture 1"}},
    };
    // Runs on across the rows and is never reset. With eight rows the last one expects a count of
    // 8, so a single extra fetch anywhere makes the rows after it fail as well. The last two rows
    // show the same captures under the same title, yet moving from no selection to the "All
    // Captures" item still counts as a change and fetches.
    int expectedFetches = 0;
    for (const Case& c : cases) {
        const std::string name = c.title.toStdString();
        shown.sidebar()->setSelection(c.item);
        EXPECT_EQ(fetches->count(), ++expectedFetches) << name;
        // The same item again changes nothing and fetches nothing.
        shown.sidebar()->setSelection(c.item);
        EXPECT_EQ(fetches->count(), expectedFetches) << name;

        EXPECT_EQ(shown.selectedSidebarItem(), c.item) << name;
        EXPECT_EQ(shown.libraryViewModel().filterType(), c.filter) << name;
        EXPECT_EQ(shown.libraryViewModel().selectedFolderID(), c.folder ? *work->id() : QUuid())
            << name;
        EXPECT_EQ(shown.libraryViewModel().selectedTagID(), c.tag ? *bug->id() : QUuid()) << name;
        EXPECT_EQ(shown.centreTitle(), c.title);
        EXPECT_EQ(titles(), c.shown) << name;
    }
}

// The switch only swaps the view in the centre. Both views draw the captures that the model
// already holds, which is why the fetch count has to stay at zero to the end.
TEST_F(MainWindowTest, TheDisplayModePickerSwitchesGridAndListWithoutFetching) {
    MainWindow& shown = open();
    SegmentedPicker* picker = shown.displayModePicker();
    EXPECT_EQ(picker->width(), 80);
    EXPECT_EQ(picker->toolTip(), QStringLiteral("Toggle View Mode"));
    // The segments are used by index below, 0 for the grid and 1 for the list, so a wrong count
    // has to end the test here.
    ASSERT_EQ(picker->count(), 2);
    picker->segment(1)->click();
    EXPECT_EQ(shown.displayMode(), DisplayMode::list);
    EXPECT_EQ(shown.centreView(), shown.list());
    EXPECT_TRUE(shown.list()->isVisible());
    // The list was not in the centre until now, yet it must already show the three captures
    // without asking the store again.
    EXPECT_EQ(shown.list()->shownCaptures().size(), 3);
    picker->segment(0)->click();
    EXPECT_EQ(shown.centreView(), shown.grid());
    EXPECT_EQ(fetches->count(), 0);
}

// Only the sidebar may disappear; the centre view has to stay visible while it is hidden, and a
// second click on the same button brings the sidebar back.
TEST_F(MainWindowTest, TheSidebarToggleHidesAndShowsTheSidebar) {
    MainWindow& shown = open();
    shown.sidebarButton()->click();
    EXPECT_FALSE(shown.sidebar()->isVisible());
    EXPECT_TRUE(shown.centreView()->isVisible());
    shown.sidebarButton()->click();
    EXPECT_TRUE(shown.sidebar()->isVisible());
}

TEST_F(MainWindowTest, ToolbarControlsAndTheirHelp) {
    MainWindow& shown = open();
    struct Case {
        QAbstractButton* button;
        const char* text;
        const char* help;
    };
    for (const Case& c : {Case{shown.sidebarButton(), "", "Toggle Sidebar"},
                          Case{shown.screenshotButton(), "Screenshot", "Take Screenshot"},
                          Case{shown.recordButton(), "Record", "Record Screen"}}) {
        // The check comes before the button is used, as a missing one would otherwise crash the
        // test instead of failing it with its help text as the name.
        ASSERT_NE(c.button, nullptr) << c.help;
        EXPECT_EQ(c.button->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.button->toolTip(), QString::fromUtf8(c.help));
        EXPECT_FALSE(c.button->icon().isNull()) << c.help;
        EXPECT_TRUE(c.button->isVisible()) << c.help;
    }
    EXPECT_EQ(shown.searchField()->width(), 160);
    EXPECT_EQ(shown.searchField()->placeholderText(), QStringLiteral("Search"));
}

TEST_F(MainWindowTest, TheMenuBarOpensWindowsAndSettingsAndQuits) {
    MainWindow& shown = open();
    struct Case {
        QAction* action;
        const char* text;
        QKeySequence shortcut;
    };
    for (const Case& c :
         {Case{shown.newWindowAction(), "New Window", QKeySequence(Qt::CTRL | Qt::Key_N)},
          Case{shown.settingsAction(), "Settings…", QKeySequence(Qt::CTRL | Qt::Key_Comma)},
          Case{shown.quitAction(), "Quit Lumeran", QKeySequence(Qt::CTRL | Qt::Key_Q)}}) {
        EXPECT_EQ(c.action->text(), QString::fromUtf8(c.text));
        EXPECT_EQ(c.action->shortcut(), c.shortcut) << c.text;
    }
    QSignalSpy newWindows(&shown, &MainWindow::newWindowRequested);
    QSignalSpy settings(&shown, &MainWindow::settingsRequested);
    // The keys are sent to the window instead of triggering the actions, so this also proves that
    // the shortcuts are active and not merely set on the actions.
    QTest::keyClick(&shown, Qt::Key_N, Qt::ControlModifier);
    QTest::keyClick(&shown, Qt::Key_Comma, Qt::ControlModifier);
    EXPECT_EQ(newWindows.count(), 1);
    EXPECT_EQ(settings.count(), 1);

    // The action is triggered before the event loop starts, so its request to quit must still be
    // pending when exec() begins below.
    shown.quitAction()->trigger();
    // Quitting asks the running loop to end; outside one there is nothing to end.
    QTimer::singleShot(2000, qApp, [] { QCoreApplication::exit(1); });
    // A result of 0 means that the quit ended the loop. If it never arrives, the timer ends the
    // loop after two seconds with 1, so the test fails instead of hanging.
    EXPECT_EQ(QCoreApplication::exec(), 0);
}

TEST_F(MainWindowTest, EveryKeystrokeInTheSearchFieldFetchesOnce) {
    MainWindow& shown = open();
    // Three keys make the queries "e", "e " and "e 2" in turn, hence three fetches. The last one
    // matches only "Capture 2", where the e that ends the first word is followed by a space and
    // the 2.
    QTest::keyClicks(shown.searchField(), QStringLiteral("e 2"));
    EXPECT_EQ(fetches->count(), 3);
    EXPECT_EQ(shown.libraryViewModel().searchQuery(), QStringLiteral("e 2"));
    EXPECT_EQ(titles(), QStringList{"Capture 2"});

    // Clearing removes three characters in one change of text, so it adds one fetch and not three,
    // and the count goes from 3 to 4.
    shown.searchField()->clear();
    EXPECT_EQ(fetches->count(), 4);
    EXPECT_EQ(shown.libraryViewModel().searchQuery(), QString());
    EXPECT_EQ(titles().size(), 3);
}

TEST_F(MainWindowTest, EscapeInTheOverlayPrintsOnlyTheTapAndStartsNothing) {
    MainWindow& shown = open();
    testing::internal::CaptureStdout();
    shown.screenshotButton()->click();
    ASSERT_NE(shown.overlayController(), nullptr);
    QWidget* panel = shown.overlayController()->panels().first();
    // The key goes straight to the panel, so the test does not depend on which window has the
    // keyboard focus.
    QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
    QApplication::sendEvent(panel, &escape);
    // Gives a capture task that was queued by mistake the time to run and print, write or fetch,
    // so that the checks below would notice it.
    QTest::qWait(50);
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()),
              QStringLiteral("Screenshot button tapped!\n"));
    EXPECT_EQ(shown.overlayController(), nullptr);
    EXPECT_EQ(fetches->count(), 0);
    EXPECT_FALSE(shown.lastCaptureItem().has_value());
    EXPECT_TRUE(filesIn(AppPaths::capturesDirectory()).isEmpty());
}

TEST_F(MainWindowTest, AFailingCapturePrintsItsPlainErrorAndWritesNothing) {
    // The platform offers no display, so the capture service has none to crop from.
    backend->setDisplays({});
    // The overlay still has to appear although the backend lists no display, because the drag
    // below asserts that there is at least one panel. The failure must come later, from the
    // capture itself.
    MainWindow& shown = open();
    const QString printed = screenshotWithDrag({100, 100}, {300, 250});
    // The whole output is compared, so the error has to appear once, by its bare case name, and
    // right after the tap message.
    EXPECT_EQ(printed,
              QStringLiteral("Screenshot button tapped!\nScreenshot failed: noDisplayFound\n"));
    EXPECT_FALSE(shown.lastCaptureItem().has_value());
    EXPECT_EQ(fetches->count(), 0);
    EXPECT_TRUE(filesIn(AppPaths::capturesDirectory()).isEmpty());
    EXPECT_TRUE(filesIn(AppPaths::thumbnailsDirectory()).isEmpty());
}

TEST_F(MainWindowTest, AFailingSavePrintsTheCaseNotTheLocalizedText) {
    // A file where the captures folder should be: nothing can be written there.
    capturesFolder = QDir(TestEnvironment::currentTestRoot()).filePath("not-a-folder");
    QFile blocker(capturesFolder);
    // Opening for writing creates the file, and closing it at once leaves an empty one in place,
    // so the path exists but cannot serve as a folder.
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    MainWindow& shown = open();
    const QString printed = screenshotWithDrag({100, 100}, {300, 250});
    // Only the start is compared. The text inside the quotes describes why the save failed and is
    // left open, since the wording may differ between systems.
    EXPECT_TRUE(printed.startsWith(
        QStringLiteral("Screenshot button tapped!\nScreenshot failed: saveFailed(\"")))
        << printed.toStdString();
    EXPECT_FALSE(printed.contains(QStringLiteral("Save failed: "))) << printed.toStdString();
    EXPECT_FALSE(shown.lastCaptureItem().has_value());
    EXPECT_EQ(fetches->count(), 0);
}

// Follows one screenshot through the whole chain: the selection, the image file, its thumbnail,
// the record in the store, the single fetch and the first card of the grid.
TEST_F(MainWindowTest, AScreenshotIsSavedRecordedAndShownAfterOneFetch) {
    MainWindow& shown = open();
    const QString printed = screenshotWithDrag({100, 100}, {300, 250});
    EXPECT_EQ(printed, QStringLiteral("Screenshot button tapped!\n"));
    EXPECT_EQ(shown.overlayController(), nullptr);

    ASSERT_TRUE(shown.lastCaptureItem().has_value());
    const CaptureItem item = *shown.lastCaptureItem();
    const QImage saved(item.fileURL.toLocalFile());
    // The drag spans 200 by 150 points, from (100, 100) to (300, 250), and at two pixels per point
    // that makes 400 by 300 pixels.
    EXPECT_EQ(saved.size(), QSize(400, 300));
    // The pixels of the fake screen under the selection, each point as 2 x 2 pixels.
    EXPECT_EQ(saved.pixel(0, 0) | 0xff000000, FakeCaptureBackend::patternColor(100, 100));
    ASSERT_TRUE(item.thumbnailURL.has_value());
    // The thumbnail keeps the proportions: 400 by 300 scaled by 0.75 is 300 by 225. QImageReader
    // takes the size from the file without the test having to load the picture.
    EXPECT_EQ(QImageReader(item.thumbnailURL->toLocalFile()).size(), QSize(300, 225));
    EXPECT_EQ(filesIn(AppPaths::capturesDirectory()).size(), 1);
    EXPECT_EQ(filesIn(AppPaths::thumbnailsDirectory()).size(), 1);

    EXPECT_EQ(fetches->count(), 1);
    // Three seeded records and the new one. The new one must come first, since the seeded dates
    // are fixed in the past and the capture is made now.
    ASSERT_EQ(shown.libraryViewModel().captures().size(), 4);
    const CDCapture* newest = shown.libraryViewModel().captures().first();
    EXPECT_EQ(newest->fileURL(), item.fileURL.toLocalFile());
    EXPECT_EQ(newest->type(), QStringLiteral("screenshot"));
    EXPECT_EQ(newest->width(), 400);
    // And its card is in the grid.
    ASSERT_EQ(shown.grid()->shownCaptures().size(), 4);
    EXPECT_EQ(shown.grid()->shownCaptures().first(), newest);

    // The record is in the store file, not only in memory.
    PersistenceController reopened;
    // A second controller reads the store again with a request that has no conditions, so it can
    // only find four records if the new one was saved.
    EXPECT_EQ(
        reopened.viewContext()->fetch<CDCapture>(FetchRequest{CDCapture::Entity, {}, {}}).size(),
        4);
}

// Destroys the window at the two moments when work is still pending. The fixture's services
// outlive it, so a callback that still pointed to the window would run after its end.
TEST_F(MainWindowTest, ClosingTheWindowDuringACaptureNeverCrashes) {
    struct Case {
        const char* name;
        bool dragFirst; // the overlay has handed over and the capture task is queued
    };
    for (const Case& c : {Case{"overlay open", false}, Case{"capture queued", true}}) {
        MainWindow& shown = open();
        shown.screenshotButton()->click();
        // A QPointer turns null when its object is deleted, which lets the test ask after the
        // close whether the controller is gone without touching freed memory.
        QPointer<OverlayWindowController> controller = shown.overlayController();
        ASSERT_TRUE(controller) << c.name;
        QList<QPointer<OverlayWindow>> panels;
        for (OverlayWindow* panel : controller->panels())
            panels.append(panel);
        if (c.dragFirst)
            dragOnOverlay({100, 100}, {300, 250});
        // Only the window is destroyed here. That also leaves the fixture ready for the next
        // round, where open() builds a new storage service and window.
        window.reset();
        // Runs deferred deletions and the queued capture task, if there is one, so that a use of
        // the destroyed window would happen inside this test.
        QTest::qWait(50);
        EXPECT_FALSE(controller) << c.name;
        // A panel may already be deleted or merely hidden; both are accepted, as long as none
        // stays on the screen.
        for (const QPointer<OverlayWindow>& panel : panels)
            EXPECT_TRUE(!panel || !panel->isVisible()) << c.name;
        EXPECT_TRUE(filesIn(AppPaths::capturesDirectory()).isEmpty()) << c.name;
    }
}

TEST_F(MainWindowTest, RecordOpensTheSetupAndItsStartReachesTheRecorder) {
    MainWindow& shown = open();
    FakeCaptureStream::Options quiet;
    quiet.generates = false;
    backend->setStreamOptions(quiet);
    testing::internal::CaptureStdout();
    shown.recordButton()->click();
    ASSERT_NE(shown.recordingSetup(), nullptr);
    EXPECT_TRUE(shown.recordingSetup()->isVisible());
    // The setup loads its displays after it is shown. Waiting for them makes Start use the loaded
    // list, whose first display is the one with id 1 expected below.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !shown.recordingSetup()->model().availableDisplays().isEmpty(); }));
    shown.recordingSetup()->startButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return recorder.state() == RecordingState::recording; }));
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()),
              QStringLiteral("Record button tapped!\n"));
    // The sheet closes itself once the recording has begun, and the window then returns null for
    // it, so it must not be used after this point.
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.recordingSetup() == nullptr; }));
    ASSERT_TRUE(recorder.configuration().has_value());
    EXPECT_EQ(recorder.configuration()->source.displayID(), 1u);
    // Ends the recording while the window and the backend are still there, instead of leaving a
    // running one to the teardown.
    recorder.stopRecording();
}

TEST_F(MainWindowTest, ARefusedRecordingStartPrintsItsError) {
    MainWindow& shown = open();
    FakeCaptureStream::Options refusing;
    refusing.generates = false;
    // This text has to come back unchanged in the printed message, which shows that the stream's
    // own error is passed on and not replaced by a general one.
    refusing.startError = QStringLiteral("stream refused");
    backend->setStreamOptions(refusing);
    testing::internal::CaptureStdout();
    shown.recordButton()->click();
    ASSERT_NE(shown.recordingSetup(), nullptr);
    shown.recordingSetup()->startButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return !recorder.isStarting(); }));
    // The attempt may be over slightly before its error has been handed on, so the event loop runs
    // a little longer before the output is read.
    QTest::qWait(50);
    EXPECT_EQ(recorder.state(), RecordingState::idle);
    EXPECT_EQ(QString::fromStdString(testing::internal::GetCapturedStdout()),
              QStringLiteral("Record button tapped!\nRecording failed to start: stream refused\n"));
}

TEST_F(MainWindowTest, TheSetupSheetClosedWithoutStartingStartsNothing) {
    MainWindow& shown = open();
    shown.recordButton()->click();
    ASSERT_NE(shown.recordingSetup(), nullptr);
    shown.recordingSetup()->cancelButton()->click();
    EXPECT_TRUE(QTest::qWaitFor([&] { return shown.recordingSetup() == nullptr; }));
    // A successful start leaves a configuration in the recorder, so an empty one here shows that
    // cancelling never reached it. The idle state alone would not tell this apart from a recording
    // that had already ended.
    EXPECT_FALSE(recorder.configuration().has_value());
    EXPECT_EQ(recorder.state(), RecordingState::idle);
}
