#pragma once

#include "Views/Settings/SettingsForm.h"

#include <QStringList>

// The defaults of a new recording: size, frame rate, audio and the webcam corner.
class RecordingSettingsTab : public SettingsForm {
    Q_OBJECT

public:
    static const QStringList resolutions;
    static constexpr qint64 frameRates[] = {15, 24, 30, 60};
    static const QStringList webcamPositions;

    explicit RecordingSettingsTab(AppSettings& settings, QWidget* parent = nullptr);

    // "topLeft" gives "Top Left" and so on; any other text is returned as it is.
    static QString webcamPositionLabel(const QString& position);
};
