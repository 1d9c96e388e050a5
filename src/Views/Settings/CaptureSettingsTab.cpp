/*
 * Builds the capture page from two sections of controls, each bound by name to a settings
 * property, and then has those same properties saved on every change.
 */
#include "Views/Settings/CaptureSettingsTab.h"

CaptureSettingsTab::CaptureSettingsTab(AppSettings& settings, QWidget* parent)
    : SettingsForm(settings, parent) {
    QGroupBox* behavior = addSection(QStringLiteral("Behavior"));
    addToggle(behavior, QStringLiteral("Play Capture Sound"), "captureSound");
    addToggle(behavior, QStringLiteral("Show Cursor in Capture"), "showCursorInCapture");
    addToggle(behavior, QStringLiteral("Auto-Open Editor After Capture"), "autoOpenEditor");

    QGroupBox* timer = addSection(QStringLiteral("Timer"));
    addPicker(timer, QStringLiteral("Default Timer Delay"), "defaultTimerDelay",
              choicesOf(timerOptions, &timerLabel));

    // A property bound above but missing from this list would still change in memory, yet this tab
    // would not save it.
    saveOnChange({"captureSound", "showCursorInCapture", "autoOpenEditor", "defaultTimerDelay"});
}

QString CaptureSettingsTab::timerLabel(qint64 seconds) {
    if (seconds == 0)
        return QStringLiteral("None");
    return QString::number(seconds) + QStringLiteral(" seconds");
}
