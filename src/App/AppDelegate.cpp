/*
 * Forwards launch and termination to the hotkey manager, which is held by reference and must
 * outlive the delegate.
 */
#include "App/AppDelegate.h"

#include "Services/HotkeyManager.h"

AppDelegate::AppDelegate(HotkeyManager& hotkeys, std::function<bool()> systemTrayAvailable,
                         QObject* parent)
    : QObject(parent)
    , m_hotkeys(hotkeys)
    , m_systemTrayAvailable(std::move(systemTrayAvailable)) {}

void AppDelegate::applicationDidFinishLaunching() {
    m_hotkeys.startMonitoring();
}

void AppDelegate::applicationWillTerminate() {
    m_hotkeys.stopMonitoring();
}

bool AppDelegate::applicationShouldTerminateAfterLastWindowClosed() const {
    // Asked anew at each call, because a tray can come or go meanwhile.
    return !m_systemTrayAvailable();
}
