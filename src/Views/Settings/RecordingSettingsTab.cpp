/*
 * Builds the page of recording defaults in three sections and saves each property when it changes.
 * Pickers show a readable label but store the raw value behind it, so "original" is displayed as
 * "Original" and written back as "original".
 */
#include "Views/Settings/RecordingSettingsTab.h"

#include "Views/Settings/SettingsText.h"

const QStringList RecordingSettingsTab::resolutions = {
    QStringLiteral("original"), QStringLiteral("1080p"), QStringLiteral("720p")};

// These strings are the stored values. A new entry also needs a branch in webcamPositionLabel, or
// the picker shows its raw name.
const QStringList RecordingSettingsTab::webcamPositions = {
    QStringLiteral("topLeft"), QStringLiteral("topRight"), QStringLiteral("bottomLeft"),
    QStringLiteral("bottomRight")};

RecordingSettingsTab::RecordingSettingsTab(AppSettings& settings, QWidget* parent)
    : SettingsForm(settings, parent) {
    QGroupBox* video = addSection(QStringLiteral("Video"));
    addPicker(video, QStringLiteral("Default Resolution"), "defaultResolution",
              choicesOf(resolutions, &SettingsText::capitalized));
    // The stored value is the plain number and only the label carries the unit: 30 is shown as "30
    // fps".
    addPicker(
        video, QStringLiteral("Frame Rate"), "defaultFrameRate",
        choicesOf(frameRates, [](qint64 rate) { return QStringLiteral("%1 fps").arg(rate); }));

    QGroupBox* audio = addSection(QStringLiteral("Audio"));
    addToggle(audio, QStringLiteral("System Audio"), "defaultSystemAudio");
    addToggle(audio, QStringLiteral("Microphone Audio"), "defaultMicAudio");

    QGroupBox* webcam = addSection(QStringLiteral("Webcam"));
    addPicker(webcam, QStringLiteral("Webcam Overlay Position"), "defaultWebcamPosition",
              choicesOf(webcamPositions, &webcamPositionLabel));

    saveOnChange({"defaultResolution", "defaultFrameRate", "defaultSystemAudio", "defaultMicAudio",
                  "defaultWebcamPosition"});
}

// Serves display only; the picker keeps the untranslated position as its item data.
QString RecordingSettingsTab::webcamPositionLabel(const QString& position) {
    if (position == QLatin1String("topLeft"))
        return QStringLiteral("Top Left");
    if (position == QLatin1String("topRight"))
        return QStringLiteral("Top Right");
    if (position == QLatin1String("bottomLeft"))
        return QStringLiteral("Bottom Left");
    if (position == QLatin1String("bottomRight"))
        return QStringLiteral("Bottom Right");
    return position;
}
