/*
 * Drives the application delegate by hand over a fake key monitor, checking that launch installs
 * the hotkey monitors, that termination removes them, and that closing the last window quits only
 * when the tray callback answers false.
 */
#include "App/AppDelegate.h"

#include "Platform/KeyMonitor/FakeKeyMonitor.h"
#include "Services/HotkeyManager.h"

#include <gtest/gtest.h>

namespace {

TEST(AppDelegateTest, HotkeysRunFromLaunchToTermination) {
    FakeKeyMonitor monitor;
    HotkeyManager hotkeys(monitor);
    AppDelegate delegate(hotkeys, [] { return true; });
    // Building the delegate must install nothing; the launch call does.
    EXPECT_EQ(monitor.installedCount(), 0);
    delegate.applicationDidFinishLaunching();
    EXPECT_EQ(monitor.installedCount(), 2);
    delegate.applicationWillTerminate();
    EXPECT_EQ(monitor.installedCount(), 0);
    EXPECT_FALSE(hotkeys.isMonitoring());
}

TEST(AppDelegateTest, LastWindowQuitsOnlyWithoutASystemTray) {
    FakeKeyMonitor monitor;
    HotkeyManager hotkeys(monitor);
    for (const bool tray : {true, false}) {
        AppDelegate delegate(hotkeys, [tray] { return tray; });
        EXPECT_EQ(delegate.applicationShouldTerminateAfterLastWindowClosed(), !tray)
            << "tray available: " << tray;
    }
}

} // namespace
