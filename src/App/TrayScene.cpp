/*
 * Offers the app from the system tray in two ways, a context menu built once and a popup panel
 * made for each opening. Capture and library entries of the menu do no work here; they hand their
 * action to the hotkey manager, while settings and quit go through the callbacks given at
 * construction. The panel deletes itself on closing, and the guarded pointer to it then turns
 * null, which is how the scene knows that none is open.
 */
#include "App/TrayScene.h"

#include "App/SettingsScene.h"
#include "Platform/Console.h"
#include "Platform/Symbols.h"
#include "Services/HotkeyManager.h"
#include "Views/MenuBarView.h"

#include <QCursor>
#include <QGuiApplication>
#include <QMenu>
#include <QScreen>
#include <QSystemTrayIcon>
#include <QVBoxLayout>

TrayScene::TrayScene(HotkeyManager& hotkeys, ObjectContext* context,
                     std::function<void()> openSettings, std::function<void()> quit,
                     QObject* parent)
    : QObject(parent)
    , m_hotkeys(hotkeys)
    , m_context(context)
    , m_openSettings(std::move(openSettings))
    , m_quit(std::move(quit))
    , m_menu(std::make_unique<QMenu>())
    , m_icon(std::make_unique<QSystemTrayIcon>()) {
    m_icon->setIcon(Symbols::icon(QStringLiteral("camera.viewfinder")));
    m_icon->setToolTip(QStringLiteral("Lumeran"));
    buildMenu();
    // The icon does not take ownership of the menu. The menu is declared before the icon, so it is
    // destroyed after it.
    m_icon->setContextMenu(m_menu.get());
    connect(m_icon.get(), &QSystemTrayIcon::activated, this,
            [this](QSystemTrayIcon::ActivationReason reason) {
                // Trigger is the plain click; other reasons, such as the request for the context
                // menu, do not touch the panel.
                if (reason != QSystemTrayIcon::Trigger)
                    return;
                QRect anchor = m_icon->geometry();
                // Some trays do not report where the icon is; the panel then opens at the pointer,
                // from an anchor of one pixel.
                if (anchor.isEmpty())
                    anchor = QRect(QCursor::pos(), QSize(1, 1));
                togglePanel(anchor);
            });
}

TrayScene::~TrayScene() {
    // The panel window has no parent, so one still open must be deleted here.
    delete m_panelWindow.data();
}

void TrayScene::buildMenu() {
    QList<MenuBarView::Entry> entries = MenuBarView::captureEntries();
    entries.append(MenuBarView::libraryEntry());
    for (const MenuBarView::Entry& entry : entries) {
        if (entry.action == CaptureAction::openLibrary)
            m_menu->addSeparator();
        QAction* action = m_menu->addAction(Symbols::icon(entry.icon), entry.title);
        // The hint only: the global hotkey, not this menu, owns the shortcut.
        action->setText(entry.title + QLatin1Char('\t') + entry.shortcut);
        // Copied for the lambda, because the entry belongs to a local list that is gone by the
        // time the action fires.
        const CaptureAction captureAction = entry.action;
        connect(action, &QAction::triggered, this,
                [this, captureAction] { m_hotkeys.setLastAction(captureAction); });
    }
    m_menu->addSeparator();
    QAction* settings =
        m_menu->addAction(Symbols::icon(QStringLiteral("gear")), QStringLiteral("Settings…"));
    settings->setText(settings->text() + QLatin1Char('\t') +
                      SettingsScene::shortcut().toString(QKeySequence::NativeText));
    connect(settings, &QAction::triggered, this, [this] { m_openSettings(); });
    QAction* quit =
        m_menu->addAction(Symbols::icon(QStringLiteral("power")), QStringLiteral("Quit Lumeran"));
    connect(quit, &QAction::triggered, this, [this] { m_quit(); });
}

bool TrayScene::show(bool trayAvailable) {
    if (!trayAvailable) {
        Console::warn(QStringLiteral(
            "Lumeran: no system tray is available; the main window's menu stays the way in"));
        return false;
    }
    m_icon->show();
    return true;
}

MenuBarView* TrayScene::panel() const {
    return m_panelWindow ? m_panelWindow->findChild<MenuBarView*>() : nullptr;
}

void TrayScene::togglePanel(const QRect& anchor) {
    if (m_panelWindow) {
        m_panelWindow->close();
        return;
    }
    // Each opening starts afresh: the view is made for it and goes with the window.
    auto* window = new QWidget(nullptr, Qt::Popup | Qt::FramelessWindowHint);
    window->setAttribute(Qt::WA_DeleteOnClose);
    auto* layout = new QVBoxLayout(window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(new MenuBarView(m_hotkeys, m_context, m_quit, window));
    // The layout has to settle the size first, since the position below is worked out from it.
    window->adjustSize();

    // No screen is found when the anchor's centre lies outside them all.
    QScreen* screen = QGuiApplication::screenAt(anchor.center());
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    window->move(panelPosition(anchor, window->size(), screen->availableGeometry()));
    m_panelWindow = window;
    window->show();
}

// For an area of 1920 by 1080 at the origin, an anchor 24 pixels square at (1800, 1056) and a
// panel of 300 by 400, below would end at 1480, so y becomes 1056 - 400 = 656; x is held to 1920 -
// 300 = 1620.
QPoint TrayScene::panelPosition(const QRect& anchor, const QSize& panel, const QRect& available) {
    // QRect::bottom() is the last row inside the rectangle, so one more is the first row below it.
    int y = anchor.bottom() + 1;
    if (y + panel.height() > available.bottom() + 1 &&
        anchor.top() - panel.height() >= available.top())
        y = anchor.top() - panel.height();
    const int x = qBound(available.left(), anchor.left(),
                         qMax(available.left(), available.right() + 1 - panel.width()));
    // When neither side has room, this pushes the panel back inside, even over the anchor. The
    // inner qMax keeps the upper limit from falling below the lower one, so a panel taller than
    // the area starts at its top.
    y = qBound(available.top(), y, qMax(available.top(), available.bottom() + 1 - panel.height()));
    return {x, y};
}
