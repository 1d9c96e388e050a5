#include "Views/Settings/RecordingSettingsTab.h"

#include "Views/Settings/SettingsText.h"

const QStringList RecordingSettingsTab::resolutions = {
    QStringLiteral("original"), QStringLiteral("1080p"), QStringLiteral("720p")};

const QStringList RecordingSettingsTab::webcamPositions = {
    QStringLiteral("topLeft"), QStringLiteral("topRight"), QStringLiteral("bottomLeft"),
    QStringLiteral("bottomRight")};

RecordingSettingsTab::RecordingSettingsTab(AppSettings& settings, QWidget* parent)
    : SettingsForm(settings, parent) {
    QGroupBox* video = addSection(QStringLiteral("Video"));
    Choices sizes;
    for (const QString& resolution : resolutions)
        sizes.emplace_back(SettingsText::capitalized(resolution), resolution);
    addPicker(video, QStringLiteral("Default Resolution"), "defaultResolution", sizes);
    Choices rates;
    for (const qint64 rate : frameRates)
        rates.emplace_back(QString::number(rate) + QStringLiteral(" fps"),
                           QVariant::fromValue(rate));
    addPicker(video, QStringLiteral("Frame Rate"), "defaultFrameRate", rates);

    QGroupBox* audio = addSection(QStringLiteral("Audio"));
    addToggle(audio, QStringLiteral("System Audio"), "defaultSystemAudio");
    addToggle(audio, QStringLiteral("Microphone Audio"), "defaultMicAudio");

    QGroupBox* webcam = addSection(QStringLiteral("Webcam"));
    Choices corners;
    for (const QString& position : webcamPositions)
        corners.emplace_back(webcamPositionLabel(position), position);
    addPicker(webcam, QStringLiteral("Webcam Overlay Position"), "defaultWebcamPosition", corners);

    saveOnChange({"defaultResolution", "defaultFrameRate", "defaultSystemAudio", "defaultMicAudio",
                  "defaultWebcamPosition"});
}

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
