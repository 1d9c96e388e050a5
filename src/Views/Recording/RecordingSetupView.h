/*
 * Declares the dialog that collects the choices for one recording. RecordingSetupModel holds the
 * state behind the sheet, while the widgets built by the private build methods are kept as plain
 * pointers for later access. The start callback receives the finished configuration by const
 * reference, so what happens next is up to whoever opened the sheet.
 */
#pragma once

#include "Models/RecordingConfiguration.h"
#include "Views/Recording/RecordingSetupModel.h"

#include <QDialog>

#include <functional>

// Forward declarations are enough here because these types appear only as pointers and references;
// code that calls methods on a returned widget must include that widget's own header.
class CaptureService;
class QAbstractButton;
class QCheckBox;
class QComboBox;
class QLabel;
class QPushButton;
class SegmentedPicker;

// The sheet that prepares a recording: source, audio, webcam, quality, cursor and countdown.
// "Start Recording" closes it and hands the configuration to `onStart`; it never starts the
// recorder itself. Each sheet starts from the fixed initial choices and loads the displays and
// windows once it is shown.
class RecordingSetupView : public QDialog {
    Q_OBJECT

public:
    using OnStart = std::function<void(const RecordingConfiguration&)>;

    // The content fetch and the main display lookup come from the caller, so the sheet can be
    // built without a CaptureService.
    RecordingSetupView(OnStart onStart, RecordingSetupModel::ContentFetch fetchContent,
                       RecordingSetupModel::MainDisplayID mainDisplayID, QWidget* parent = nullptr);
    // Over what `captureService` offers.
    RecordingSetupView(OnStart onStart, CaptureService& captureService, QWidget* parent = nullptr);

    // The reference is mutable and points into the dialog, so it must not be kept beyond the
    // dialog's life.
    RecordingSetupModel& model() { return m_model; }

    QAbstractButton* closeButton() const { return m_closeButton; }
    QPushButton* cancelButton() const { return m_cancelButton; }
    QPushButton* startButton() const { return m_startButton; }
    SegmentedPicker* sourcePicker() const { return m_sourcePicker; }
    QComboBox* displayPicker() const { return m_displayPicker; }
    QComboBox* windowPicker() const { return m_windowPicker; }
    QLabel* regionNote() const { return m_regionNote; }
    QCheckBox* systemAudioToggle() const { return m_systemAudio; }
    QCheckBox* microphoneToggle() const { return m_microphone; }
    QCheckBox* webcamToggle() const { return m_webcam; }
    QComboBox* resolutionPicker() const { return m_resolution; }
    QComboBox* frameRatePicker() const { return m_frameRate; }
    QCheckBox* showCursorToggle() const { return m_showCursor; }
    QCheckBox* highlightClicksToggle() const { return m_highlightClicks; }
    SegmentedPicker* delayPicker() const { return m_delay; }

protected:
    // Qt delivers a show event each time the dialog is shown again after being hidden, not just
    // the first time.
    void showEvent(QShowEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildGroups();
    QWidget* buildSourceGroup();
    QWidget* buildFooter();
    void refreshSources();
    void startRecording();

    // Members are destroyed before the QDialog base deletes its child widgets, so nothing run from
    // a child's destructor may reach the model.
    RecordingSetupModel m_model;
    OnStart m_onStart;
    bool m_loadStarted = false;

    QAbstractButton* m_closeButton = nullptr;
    QPushButton* m_cancelButton = nullptr;
    QPushButton* m_startButton = nullptr;
    SegmentedPicker* m_sourcePicker = nullptr;
    QWidget* m_displayRow = nullptr;
    QComboBox* m_displayPicker = nullptr;
    QWidget* m_windowRow = nullptr;
    QComboBox* m_windowPicker = nullptr;
    QLabel* m_regionNote = nullptr;
    QCheckBox* m_systemAudio = nullptr;
    QCheckBox* m_microphone = nullptr;
    QCheckBox* m_webcam = nullptr;
    QComboBox* m_resolution = nullptr;
    QComboBox* m_frameRate = nullptr;
    QCheckBox* m_showCursor = nullptr;
    QCheckBox* m_highlightClicks = nullptr;
    SegmentedPicker* m_delay = nullptr;
};
