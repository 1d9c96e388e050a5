/*
 * Builds the application in a fixed order: QApplication, the claim to be the single instance,
 * then, for a primary, the delegate and the store. run() either passes the request to the running
 * instance or connects the signals, opens a window and enters the event loop. A secondary has no
 * delegate, so the code past the early return in run() relies on being primary.
 */
#include "App/LumeranApp.h"

#include "App/AppDelegate.h"
#include "App/SingleInstance.h"
#include "App/TerminationSignals.h"
#include "Services/HotkeyManager.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/PersistenceController.h"
#include "Views/MainWindow.h"

#include <QApplication>
#include <QSystemTrayIcon>
#include <QTimer>

LumeranApp::LumeranApp(int& argc, char** argv)
    : m_application(std::make_unique<QApplication>(argc, argv)) {
    QApplication::setApplicationName(QStringLiteral("Lumeran"));
    QApplication::setDesktopFileName(QStringLiteral("lumeran"));

    m_instance = std::make_unique<SingleInstance>(AppPaths::runtimeDirectory());
    m_primary = m_instance->claim() == SingleInstance::Claim::primary;
    if (!m_primary)
        return;

    m_delegate = std::make_unique<AppDelegate>(
        HotkeyManager::shared(), [] { return QSystemTrayIcon::isSystemTrayAvailable(); });
    loadStore();
}

LumeranApp::~LumeranApp() {
    // Widgets must go while the QApplication still lives, and it does here: members are destroyed
    // after this body. Windows already closed have left null pointers, which delete ignores.
    for (const QPointer<MainWindow>& window : m_windows)
        delete window.data();
}

void LumeranApp::loadStore() {
    // Before any window exists: a store that cannot be loaded ends the process here.
    PersistenceController::shared();
}

int LumeranApp::run() {
    if (!m_primary)
        return m_instance->requestNewWindow() ? 0 : 1;

    QObject* context = m_application.get();
    QObject::connect(m_instance.get(), &SingleInstance::newWindowRequested, context,
                     [this] { openMainWindow(); });

    // Closing the last window is decided by the delegate, not by Qt's default.
    QApplication::setQuitOnLastWindowClosed(false);
    QObject::connect(m_application.get(), &QGuiApplication::lastWindowClosed, context,
                     [this] { lastWindowClosed(); });
    // Hotkeys are released here, so a quit by signal and one by the last window take the same way
    // out.
    QObject::connect(m_application.get(), &QCoreApplication::aboutToQuit, context,
                     [this] { m_delegate->applicationWillTerminate(); });
    m_signals = std::make_unique<TerminationSignals>();
    QObject::connect(m_signals.get(), &TerminationSignals::terminationRequested, context,
                     [] { QCoreApplication::quit(); });

    openMainWindow();
    // Launching has finished once the event loop runs.
    QTimer::singleShot(0, context, [this] { m_delegate->applicationDidFinishLaunching(); });
    return QApplication::exec();
}

void LumeranApp::openMainWindow() {
    auto* window = new MainWindow;
    window->setAttribute(Qt::WA_DeleteOnClose);
    // A closed window deletes itself and leaves a null entry; dropping those keeps the list from
    // growing.
    m_windows.removeAll(nullptr);
    m_windows.append(window);
    window->show();
    window->raise();
    window->activateWindow();
}

void LumeranApp::lastWindowClosed() {
    if (m_delegate->applicationShouldTerminateAfterLastWindowClosed())
        QCoreApplication::quit();
}
