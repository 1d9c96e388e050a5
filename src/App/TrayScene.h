#pragma once

#include <QObject>
#include <QPointer>
#include <QRect>

#include <functional>
#include <memory>

class HotkeyManager;
class MenuBarView;
class ObjectContext;
class QMenu;
class QSystemTrayIcon;

// The tray icon: a click opens the tray panel below it; its context menu offers the same
// entries, for trays that only show menus, and the settings window.
class TrayScene : public QObject {
    Q_OBJECT

public:
    TrayScene(HotkeyManager& hotkeys, ObjectContext* context, std::function<void()> openSettings,
              std::function<void()> quit, QObject* parent = nullptr);
    ~TrayScene() override;

    // Shows the icon when a tray can hold it; without one prints one stderr line and shows
    // nothing. Returns whether the icon is shown.
    bool show(bool trayAvailable);

    QSystemTrayIcon* icon() const { return m_icon.get(); }
    QMenu* menu() const { return m_menu.get(); }

    // Opens a fresh panel next to `anchor` (global), or closes the open one.
    void togglePanel(const QRect& anchor);
    // The open panel's view, if any.
    MenuBarView* panel() const;

    // Where the panel's top left goes: under the anchor, left edges aligned, or above it when
    // there is no room below, kept inside `available`.
    static QPoint panelPosition(const QRect& anchor, const QSize& panel, const QRect& available);

private:
    void buildMenu();

    HotkeyManager& m_hotkeys;
    ObjectContext* m_context;
    std::function<void()> m_openSettings;
    std::function<void()> m_quit;
    std::unique_ptr<QMenu> m_menu;
    std::unique_ptr<QSystemTrayIcon> m_icon;
    QPointer<QWidget> m_panelWindow;
};
