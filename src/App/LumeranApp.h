#pragma once

#include <QList>
#include <QPointer>

#include <memory>

class AppDelegate;
class MainWindow;
class QApplication;
class SingleInstance;
class TerminationSignals;

// The application: owns the QApplication, keeps one instance per user, takes the store before
// any window exists, and opens main windows (at launch, and whenever another launch or, later,
// the tray asks for one).
class LumeranApp {
public:
    LumeranApp(int& argc, char** argv);
    ~LumeranApp();

    LumeranApp(const LumeranApp&) = delete;
    LumeranApp& operator=(const LumeranApp&) = delete;

    // Runs until the app quits and returns the process's exit status. In a second launch it
    // only asks the running instance for a window.
    int run();

    void openMainWindow();

private:
    void loadStore();
    void lastWindowClosed();

    std::unique_ptr<QApplication> m_application;
    std::unique_ptr<SingleInstance> m_instance;
    bool m_primary = false;
    std::unique_ptr<AppDelegate> m_delegate;
    std::unique_ptr<TerminationSignals> m_signals;
    QList<QPointer<MainWindow>> m_windows;
};
