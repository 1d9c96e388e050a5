#pragma once

#include <QObject>

#include <functional>

class HotkeyManager;

// The application's reactions to its own life: hotkeys on once launching has finished and off
// at termination, and whether closing the last window ends the process.
class AppDelegate : public QObject {
    Q_OBJECT

public:
    // `systemTrayAvailable` tells whether a tray icon can keep the app reachable.
    AppDelegate(HotkeyManager& hotkeys, std::function<bool()> systemTrayAvailable,
                QObject* parent = nullptr);

    void applicationDidFinishLaunching();
    void applicationWillTerminate();
    // Without a tray nothing would be left to reach the app by, so then the last window quits.
    bool applicationShouldTerminateAfterLastWindowClosed() const;

private:
    HotkeyManager& m_hotkeys;
    std::function<bool()> m_systemTrayAvailable;
};
