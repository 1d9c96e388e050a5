/*
 * Builds the startup page: two toggles bound to settings properties, both saved as soon as either
 * one changes.
 */
#include "Views/Settings/GeneralSettingsTab.h"

GeneralSettingsTab::GeneralSettingsTab(AppSettings& settings, QWidget* parent)
    : SettingsForm(settings, parent) {
    QGroupBox* startup = addSection(QStringLiteral("Startup"));
    addToggle(startup, QStringLiteral("Launch at Login"), "launchAtLogin");
    addToggle(startup, QStringLiteral("Show Dock Icon"), "showDockIcon");
    saveOnChange({"launchAtLogin", "showDockIcon"});
}
