#pragma once

#include "Views/Settings/SettingsForm.h"

// Capture behaviour and the default timer delay.
class CaptureSettingsTab : public SettingsForm {
    Q_OBJECT

public:
    static constexpr qint64 timerOptions[] = {0, 3, 5, 10}; // seconds

    explicit CaptureSettingsTab(AppSettings& settings, QWidget* parent = nullptr);

    static QString timerLabel(qint64 seconds); // "None", "3 seconds"
};
