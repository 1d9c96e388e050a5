#pragma once

#include "Models/RecordingConfiguration.h"
#include "Platform/MovieWriter/MovieWriter.h"
#include "Platform/ScreenCapture/CaptureStream.h"
#include "Platform/ScreenCapture/ScreenCaptureBackend.h"
#include "Services/Recording/SecondTicker.h"
#include "Services/Recording/StreamOutputDelegate.h"

#include <QObject>
#include <QPointer>
#include <QUrl>

#include <exception>
#include <functional>
#include <memory>
#include <optional>

// Records the screen into an MPEG-4 movie in the temporary folder: one capture stream of a
// display, a region of one or a window, fed through a StreamOutputDelegate into a
// MovieWriter, with a one-second counter of the recorded time. Lives on the main thread.
//
// Errors are CaptureError, or the platform's ScreenCaptureError passed on unchanged.
class RecordingService : public QObject {
    Q_OBJECT
    Q_PROPERTY(RecordingState state READ state NOTIFY stateChanged)
    Q_PROPERTY(double elapsedTime READ elapsedTime NOTIFY elapsedTimeChanged)
    Q_PROPERTY(QUrl outputURL READ outputURL NOTIFY outputURLChanged)

public:
    // Gets the start's error, or null when it worked or had nothing to do.
    using StartCompletion = std::function<void(std::exception_ptr error)>;

    static RecordingService& shared();

    explicit RecordingService(std::shared_ptr<ScreenCaptureBackend> backend,
                              std::unique_ptr<SecondTicker> ticker = {}, QObject* parent = nullptr);
    // A recording still running is finished, so that it is kept.
    ~RecordingService() override;

    RecordingState state() const { return m_state; }
    double elapsedTime() const { return m_elapsedTime; }
    // The movie of the current or last recording; empty before the first start.
    QUrl outputURL() const { return m_outputURL; }

    // Starts recording `config`. Returns at once; `completion` runs on the main thread once
    // the stream is running or the start failed (dropped if `context` is gone). A start while
    // recording, paused or still starting completes at once without error and changes
    // nothing.
    void startRecording(const RecordingConfiguration& config, QObject* context,
                        StartCompletion completion);
    void pauseRecording();
    void resumeRecording();
    // Stops the stream, lets the samples on their way reach the writer, finishes the movie
    // and returns to idle; returns the movie's URL. Throws captureFailure("Not recording")
    // when idle, and captureFailure when the movie could not be finished (after returning to
    // idle all the same).
    QUrl stopRecording();

    // What the current recording was set up with; none before the first start.
    const std::optional<RecordingConfiguration>& configuration() const { return m_configuration; }
    bool isStarting() const { return m_starting; }
    bool hasWriter() const { return bool(m_writer); }
    bool hasAudioInput() const { return m_audioInput; }
    bool hasStream() const { return bool(m_stream); }
    bool isTimerRunning() const { return m_ticker->isRunning(); }
    const StreamOutputDelegate* streamDelegate() const { return m_delegate.get(); }

signals:
    void stateChanged(RecordingState state);
    void elapsedTimeChanged(double elapsedTime);
    void outputURLChanged(const QUrl& outputURL);
    void configurationChanged();
    // The stream ended by itself and the movie was finished (or failed to be).
    void recordingEnded(const QUrl& outputURL);

private:
    void begin(const RecordingConfiguration& config);
    void captureStarted(quint64 attempt, const QString& error);
    QString finishMovie();
    void streamEnded(quint64 attempt, const QString& reason);
    void abandon();
    void startTimer();
    void stopTimer();
    void setState(RecordingState state);
    void setElapsedTime(double seconds);
    void setOutputURL(const QUrl& url);

    std::shared_ptr<ScreenCaptureBackend> m_backend;
    std::unique_ptr<SecondTicker> m_ticker;

    RecordingState m_state = RecordingState::idle;
    double m_elapsedTime = 0;
    QUrl m_outputURL;
    std::optional<RecordingConfiguration> m_configuration;
    std::shared_ptr<MovieWriter> m_writer;
    bool m_audioInput = false;
    std::unique_ptr<StreamOutputDelegate> m_delegate;
    std::unique_ptr<CaptureStream> m_stream;

    bool m_starting = false;
    // Tells the callbacks of an abandoned stream from those of the current one.
    quint64 m_attempt = 0;
    QPointer<QObject> m_startContext;
    StartCompletion m_startCompletion;
};
