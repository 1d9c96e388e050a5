#pragma once

#include <QWidget>

class AppSettings;
class QTabWidget;

// The settings window: a fixed 500x400 window of tabs, each editing the one settings object.
class SettingsView : public QWidget {
    Q_OBJECT

public:
    explicit SettingsView(AppSettings& settings, QWidget* parent = nullptr);
    SettingsView();

    QTabWidget* tabs() const { return m_tabs; }

private:
    QTabWidget* m_tabs;
};
