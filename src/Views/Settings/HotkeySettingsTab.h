#pragma once

#include "Views/Settings/SettingsForm.h"

class HotkeyManager;

// The fixed capture shortcuts, listed; nothing here changes a binding.
class HotkeySettingsTab : public SettingsForm {
    Q_OBJECT

public:
    HotkeySettingsTab(AppSettings& settings, HotkeyManager& hotkeys, QWidget* parent = nullptr);
};
