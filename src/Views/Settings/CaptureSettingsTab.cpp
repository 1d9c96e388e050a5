#include "Views/Settings/CaptureSettingsTab.h"

CaptureSettingsTab::CaptureSettingsTab(AppSettings& settings, QWidget* parent)
    : SettingsForm(settings, parent) {
    QGroupBox* behavior = addSection(QStringLiteral("Behavior"));
    addToggle(behavior, QStringLiteral("Play Capture Sound"), "captureSound");
    addToggle(behavior, QStringLiteral("Show Cursor in Capture"), "showCursorInCapture");
    addToggle(behavior, QStringLiteral("Auto-Open Editor After Capture"), "autoOpenEditor");

    QGroupBox* timer = addSection(QStringLiteral("Timer"));
    Choices delays;
    for (const qint64 seconds : timerOptions)
        delays.emplace_back(timerLabel(seconds), QVariant::fromValue(seconds));
    addPicker(timer, QStringLiteral("Default Timer Delay"), "defaultTimerDelay", delays);

    saveOnChange({"captureSound", "showCursorInCapture", "autoOpenEditor", "defaultTimerDelay"});
}

QString CaptureSettingsTab::timerLabel(qint64 seconds) {
    if (seconds == 0)
        return QStringLiteral("None");
    return QString::number(seconds) + QStringLiteral(" seconds");
}
