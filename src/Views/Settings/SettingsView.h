#pragma once

#include <QWidget>

class AppSettings;
class HotkeyManager;
class QTabWidget;

// The settings window: a fixed 500x400 window of tabs, each editing the one settings object.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    SettingsView(AppSettings& settings, HotkeyManager& hotkeys, QWidget* parent = nullptr);
    // Over the settings and the hotkey manager of the process.
    SettingsView();

    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
};
