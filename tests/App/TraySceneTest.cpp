/*
 * Tests the tray icon, its menu and its popup panel inside the test process, with a fake key
 * monitor and with counters in place of the settings and quit callbacks. Menu entries and panel
 * buttons are triggered directly, and the effect is read from the hotkey manager's last action or
 * from the counters. The panel's placement is a static function and is checked with plain
 * rectangles, without a tray.
 */
#include "App/TrayScene.h"

#include "Platform/KeyMonitor/FakeKeyMonitor.h"
#include "Services/HotkeyManager.h"
#include "Services/Storage/PersistenceController.h"
#include "Views/MenuBarButton.h"
#include "Views/MenuBarView.h"

#include <QCoreApplication>
#include <QEvent>
#include <QMenu>
#include <QPointer>
#include <QSystemTrayIcon>

#include <gtest/gtest.h>

namespace {

class TraySceneTest : public ::testing::Test {
protected:
    QAction* menuAction(const QString& title) const {
        for (QAction* action : tray.menu()->actions())
            if (action->text().section(QLatin1Char('\t'), 0, 0) == title)
                return action;
        return nullptr;
    }

    // Order matters: `hotkeys` refers to `monitor`, and `tray` is built from both `hotkeys` and
    // the store's context. Declared last, the tray is destroyed first, while they still exist.
    PersistenceController store{true};
    FakeKeyMonitor monitor;
    HotkeyManager hotkeys{monitor};
    int settingsOpened = 0;
    int quitCalls = 0;
    TrayScene tray{hotkeys, store.viewContext(), [this] { ++settingsOpened; },
                   [this] { ++quitCalls; }};
};

TEST_F(TraySceneTest, IconShowsTheViewfinderAndItsName) {
    EXPECT_EQ(tray.icon()->toolTip(), QStringLiteral("Lumeran"));
    EXPECT_FALSE(tray.icon()->icon().isNull());
    EXPECT_EQ(tray.icon()->contextMenu(), tray.menu());
}

TEST_F(TraySceneTest, TheMenuOffersThePanelsEntries) {
    struct Case {
        QString title;
        QString shortcut;
        std::optional<CaptureAction> action;
    };
    const QList<Case> cases{
        {"Region Screenshot", "Ctrl+Shift+5", CaptureAction::regionScreenshot},
        {"Full Screen", "Ctrl+Shift+6", CaptureAction::fullScreenScreenshot},
        {"Window Screenshot", "Ctrl+Shift+7", CaptureAction::windowScreenshot},
        {"Start Recording", "Ctrl+Shift+8", CaptureAction::startStopRecording},
        {"Open Library", "Ctrl+Shift+O", CaptureAction::openLibrary},
        {"Settings…", "Ctrl+,", std::nullopt},
        {"Quit Lumeran", "", std::nullopt},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        QAction* action = menuAction(c.title);
        ASSERT_NE(action, nullptr);
        EXPECT_EQ(action->text().section(QLatin1Char('\t'), 1), c.shortcut);
        action->trigger();
        if (c.action) {
            // The last action persists between entries, but the five expected values differ, so a
            // stale one cannot pass.
            EXPECT_EQ(hotkeys.lastAction(), *c.action);
        }
    }
    // Checked after the whole menu has run, so this also shows that no other entry calls these
    // callbacks.
    EXPECT_EQ(settingsOpened, 1);
    EXPECT_EQ(quitCalls, 1);
}

TEST_F(TraySceneTest, WithoutATrayOneLineSaysSo) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(tray.show(false));
    const std::string err = testing::internal::GetCapturedStderr();
    // Counting newlines proves that exactly one line is printed, not merely that the phrase
    // occurs.
    EXPECT_EQ(std::count(err.begin(), err.end(), '\n'), 1) << err;
    EXPECT_NE(err.find("no system tray"), std::string::npos) << err;
    EXPECT_FALSE(tray.icon()->isVisible());
}

TEST_F(TraySceneTest, EachOpeningOfThePanelStartsAfresh) {
    const QRect anchor(700, 0, 24, 24);
    tray.togglePanel(anchor);
    QPointer<MenuBarView> first = tray.panel();
    ASSERT_NE(first, nullptr);
    EXPECT_TRUE(first->isVisible());
    // The position depends on the screen's bounds, so the 800 x 800 rectangle has to match the
    // screen these tests run on.
    EXPECT_EQ(first->window()->pos(),
              TrayScene::panelPosition(anchor, first->window()->size(), QRect(0, 0, 800, 800)));

    // Entries in the panel write the same last action as the menu.
    first->buttons().first()->click();
    EXPECT_EQ(hotkeys.lastAction(), CaptureAction::regionScreenshot);

    tray.togglePanel(anchor);
    // The closed panel is deleted by a posted event; once that is delivered, the QPointer turns
    // null by itself.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_EQ(first, nullptr);
    EXPECT_EQ(tray.panel(), nullptr);

    tray.togglePanel(anchor);
    ASSERT_NE(tray.panel(), nullptr);
    EXPECT_TRUE(tray.panel()->isVisible());
}

TEST(TrayPanelPositionTest, ThePanelStaysOnScreenNextToTheIcon) {
    const QRect screen(0, 0, 1920, 1080);
    const QSize panel(280, 400);
    struct Case {
        const char* name;
        QRect anchor;
        QPoint expected;
    };
    // The panel hangs below the icon if it fits, else above it, and is then pushed inside the
    // screen. In the right corner x is 1920 - 280 = 1640; at the bottom bar y is 1056 - 400 = 656.
    // With no room either way, y is 1080 - 400 = 680.
    const QList<Case> cases{
        {"top bar, left", QRect(100, 0, 24, 24), QPoint(100, 24)},
        {"top bar, right corner", QRect(1896, 0, 24, 24), QPoint(1640, 24)},
        {"bottom bar", QRect(1800, 1056, 24, 24), QPoint(1640, 656)},
        {"left of the screen", QRect(-50, 300, 24, 24), QPoint(0, 324)},
        {"middle, room below", QRect(900, 500, 24, 24), QPoint(900, 524)},
        {"no room above nor below", QRect(900, 300, 24, 600), QPoint(900, 680)},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TrayScene::panelPosition(c.anchor, panel, screen), c.expected) << c.name;

    // A panel taller than the screen starts at its top.
    EXPECT_EQ(TrayScene::panelPosition(QRect(10, 10, 5, 5), QSize(280, 2000), screen),
              QPoint(10, 0));
    // A screen that does not start at the origin.
    EXPECT_EQ(
        TrayScene::panelPosition(QRect(1900, 1040, 20, 40), panel, QRect(1920, -200, 1920, 1080)),
        QPoint(1920, 480));
}

} // namespace
