#pragma once

#include "Views/Settings/SettingsForm.h"

// Startup: launch at login and the dock icon.
class GeneralSettingsTab : public SettingsForm {
    Q_OBJECT

public:
    explicit GeneralSettingsTab(AppSettings& settings, QWidget* parent = nullptr);
};
