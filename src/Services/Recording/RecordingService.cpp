/*
 * Runs a recording from set-up to finished movie. Starting builds the writer, the stream and the
 * delegate between them, then waits for the stream to report back before the state becomes
 * recording and the ticker runs. Stream callbacks are queued to this object's thread with the
 * number of their attempt, and a number that is no longer current is ignored. Every ending goes
 * through one of two teardowns: abandoning cancels the movie, finishing completes it, and both
 * advance the attempt number and release the stream, delegate and writer.
 */
#include "Services/Recording/RecordingService.h"

#include "Platform/Console.h"
#include "Platform/ScreenCapture/ScreenCaptureError.h"
#include "Services/Capture/CaptureError.h"

#include <QCoreApplication>
#include <QDir>
#include <QUuid>

#include <algorithm>
#include <cmath>

namespace {

// libx264 takes no larger frame side.
constexpr double largestSide = 16384;

// The movie's frame size: the resolution truncated, then rounded down to even for H.264.
QSize movieSize(const QSizeF& resolution) {
    // Clearing the lowest bit rounds down to even: 1921.7 becomes 1921, then 1920.
    const auto even = [](double side) { return int(std::trunc(side)) & ~1; };
    return QSize(even(resolution.width()), even(resolution.height()));
}

bool isUsableSide(double side) {
    // The finite and upper-bound checks also keep the later conversion to int within range.
    return std::isfinite(side) && side > 0 && side <= largestSide;
}

void deliver(QObject* context, const RecordingService::StartCompletion& completion,
             std::exception_ptr error) {
    if (!completion || !context)
        return;
    // Queued even when the outcome is already known, so the completion never runs inside
    // startRecording(); Qt discards the call if the context is destroyed first.
    QMetaObject::invokeMethod(
        context, [completion, error] { completion(error); }, Qt::QueuedConnection);
}

} // namespace

RecordingService& RecordingService::shared() {
    static RecordingService* instance = [] {
        // Never deleted, so its destructor cannot finish a running recording; the quit handler
        // below does that instead.
        auto* service = new RecordingService(
            std::shared_ptr<ScreenCaptureBackend>(ScreenCaptureBackend::createDefault()),
            SecondTicker::createDefault());
        // Quitting finishes a running recording, so it is never lost.
        QObject::connect(qApp, &QCoreApplication::aboutToQuit, service, [service] {
            if (service->state() == RecordingState::idle)
                return;
            try {
                service->stopRecording();
            } catch (const CaptureError& error) {
                Console::warn(QStringLiteral("The recording could not be finished: %1")
                                  .arg(error.textualForm()));
            }
        });
        return service;
    }();
    return *instance;
}

RecordingService::RecordingService(std::shared_ptr<ScreenCaptureBackend> backend,
                                   std::unique_ptr<SecondTicker> ticker, QObject* parent)
    : QObject(parent)
    , m_backend(std::move(backend))
    , m_ticker(ticker ? std::move(ticker) : SecondTicker::createDefault()) {}

RecordingService::~RecordingService() {
    stopTimer();
    // While starting, the state is still idle and nothing has been recorded, so the movie is
    // cancelled rather than finished.
    if (m_starting) {
        abandon();
    } else if (m_state != RecordingState::idle) {
        const QString error = finishMovie();
        if (!error.isEmpty())
            Console::warn(error);
    }
}

void RecordingService::startRecording(const RecordingConfiguration& config, QObject* context,
                                      StartCompletion completion) {
    if (!context)
        context = this;
    if (m_state != RecordingState::idle || m_starting) {
        deliver(context, completion, nullptr);
        return;
    }
    try {
        begin(config);
    } catch (...) {
        // Set-up can throw at any stage, so abandon() releases whichever of the stream, delegate
        // and writer already exist.
        abandon();
        deliver(context, completion, std::current_exception());
        return;
    }
    m_starting = true;
    m_startContext = context;
    m_startCompletion = std::move(completion);
    // Captured by value, so a report that arrives after this attempt was abandoned carries an old
    // number and captureStarted() drops it.
    const quint64 attempt = m_attempt;
    m_stream->startCapture([this, attempt](const QString& error) {
        QMetaObject::invokeMethod(
            this, [this, attempt, error] { captureStarted(attempt, error); }, Qt::QueuedConnection);
    });
}

void RecordingService::begin(const RecordingConfiguration& config) {
    if (config.frameRate <= 0)
        throw CaptureError::captureFailure(
            QStringLiteral("The frame rate %1 is not positive").arg(config.frameRate));
    if (!isUsableSide(config.resolution.width()) || !isUsableSide(config.resolution.height()))
        throw CaptureError::captureFailure(
            QStringLiteral("The resolution %1x%2 is not a usable size")
                .arg(config.resolution.width())
                .arg(config.resolution.height()));
    const QSize size = movieSize(config.resolution);
    // A side can pass the check above and still vanish in rounding: 1.5 is positive, but truncates
    // to 1 and rounds down to 0.
    if (size.width() < 2 || size.height() < 2)
        throw CaptureError::captureFailure(
            QStringLiteral("The resolution %1x%2 is smaller than 2x2 pixels")
                .arg(config.resolution.width())
                .arg(config.resolution.height()));

    // A configuration rejected above leaves the previous one and its output URL in place; a
    // failure from here on does not.
    m_configuration = config;
    emit configurationChanged();
    const QString name = QStringLiteral("Lumeran_Recording_%1.mp4")
                             .arg(QUuid::createUuid().toString(QUuid::WithoutBraces).toUpper());
    setOutputURL(QUrl::fromLocalFile(QDir(QDir::tempPath()).filePath(name)));

    // Audio needs both the request and a capable backend. The result decides the writer's audio
    // input, the stream's audio and the delegate's audio output together, so the three always
    // agree.
    const bool audio = config.captureSystemAudio && m_backend->capturesSystemAudio();
    if (config.captureSystemAudio && !audio)
        Console::warn(QStringLiteral("System audio cannot be captured here; recording without it"));
    MovieWriter::VideoSettings video;
    video.size = size;
    video.frameRate = config.frameRate;
    m_writer = std::make_shared<MovieWriter>(
        m_outputURL.toLocalFile(), video,
        audio ? std::optional<MovieWriter::AudioSettings>(MovieWriter::AudioSettings{})
              : std::nullopt);
    m_audioInput = audio;

    const QList<ShareableDisplay> displays = m_backend->displays();
    ContentFilter filter;
    if (config.source.kind() == RecordingSource::Kind::window) {
        filter = ContentFilter::ofWindow(config.source.shareableWindow());
    } else {
        if (displays.isEmpty())
            throw CaptureError::noDisplayFound();
        const auto it =
            std::find_if(displays.begin(), displays.end(), [&](const ShareableDisplay& d) {
                return d.displayID == config.source.displayID();
            });
        // A display ID that is no longer listed falls back to the first display instead of
        // failing; the empty list was ruled out above.
        filter = ContentFilter::ofDisplay(it != displays.end() ? *it : displays.first());
    }

    StreamConfiguration stream;
    stream.size = size;
    // The shortest time between frames is the inverse of the rate: 60 frames a second gives about
    // 16.7 ms. The rate was checked to be positive, so this cannot divide by zero.
    stream.minimumFrameInterval = MediaTime(std::chrono::seconds(1)) / config.frameRate;
    stream.showsCursor = config.showCursor;
    stream.capturesAudio = audio;
    if (config.source.kind() == RecordingSource::Kind::region)
        stream.sourceRect = config.source.rect();
    m_stream = m_backend->makeStream(filter, stream);

    m_delegate = std::make_unique<StreamOutputDelegate>(m_writer, audio);
    const quint64 attempt = m_attempt;
    // The handler is called on the stream's thread. Queuing moves the work to this object's thread
    // and keeps the stream from being torn down inside its own callback.
    m_delegate->setStopHandler([this, attempt](const QString& reason) {
        QMetaObject::invokeMethod(
            this, [this, attempt, reason] { streamEnded(attempt, reason); }, Qt::QueuedConnection);
    });
    m_stream->addOutput(m_delegate.get(), StreamOutputType::screen);
    if (audio)
        m_stream->addOutput(m_delegate.get(), StreamOutputType::audio);

    // The writer must be writing before startRecording() starts the capture, because the delegate
    // drops screen frames until then.
    if (!m_writer->startWriting())
        throw CaptureError::captureFailure(
            QStringLiteral("The movie could not be written: %1").arg(m_writer->errorText()));
}

void RecordingService::captureStarted(quint64 attempt, const QString& error) {
    // A report from an abandoned attempt must not touch the members, which may already belong to a
    // newer one.
    if (attempt != m_attempt || !m_starting)
        return;
    m_starting = false;
    // Taken out of the members before any signal is emitted, so the completion is delivered from
    // local copies and only once.
    const QPointer<QObject> context = m_startContext;
    const StartCompletion completion = std::move(m_startCompletion);
    m_startContext = nullptr;
    m_startCompletion = nullptr;
    if (!error.isEmpty()) {
        abandon();
        deliver(context, completion, std::make_exception_ptr(ScreenCaptureError(error)));
        return;
    }
    setState(RecordingState::recording);
    setElapsedTime(0);
    startTimer();
    deliver(context, completion, nullptr);
}

void RecordingService::abandon() {
    // Advancing the number makes callbacks already queued for this attempt stale, so they cannot
    // act on the next one.
    ++m_attempt;
    m_starting = false;
    // The stream was given a plain pointer to the delegate, so it is stopped and released before
    // the delegate is destroyed.
    if (m_stream)
        m_stream->stopCapture();
    m_stream.reset();
    m_delegate.reset();
    if (m_writer)
        m_writer->cancel();
    m_writer.reset();
    m_audioInput = false;
}

QString RecordingService::finishMovie() {
    // The order matters: the stale number disarms queued callbacks, the stream is stopped, the
    // delegate works off the samples it already holds, and only then is the writer finished.
    // Finishing the writer earlier would lose those samples.
    ++m_attempt;
    if (m_stream)
        m_stream->stopCapture();
    if (m_delegate)
        m_delegate->finishAppending();
    QString error;
    // The error text is read here because the writer is released below.
    if (m_writer && !m_writer->finish())
        error = QStringLiteral("The movie could not be finished: %1").arg(m_writer->errorText());
    m_stream.reset();
    m_delegate.reset();
    m_writer.reset();
    m_audioInput = false;
    return error;
}

QUrl RecordingService::stopRecording() {
    if (m_state == RecordingState::idle)
        throw CaptureError::captureFailure(QStringLiteral("Not recording"));
    stopTimer();
    const QString error = finishMovie();
    setState(RecordingState::idle);
    if (!error.isEmpty())
        throw CaptureError::captureFailure(error);
    return m_outputURL;
}

void RecordingService::streamEnded(quint64 attempt, const QString& reason) {
    // If stopRecording() ran while this call was queued, the number has moved on, so the movie is
    // not finished twice.
    if (attempt != m_attempt || m_state == RecordingState::idle)
        return;
    stopTimer();
    const QString error = finishMovie();
    setState(RecordingState::idle);
    Console::warn(
        QStringLiteral("The recording stopped: %1; %2")
            .arg(reason, error.isEmpty()
                             ? QStringLiteral("the movie is at %1").arg(m_outputURL.toLocalFile())
                             : error));
    emit recordingEnded(m_outputURL);
}

void RecordingService::pauseRecording() {
    if (m_state != RecordingState::recording)
        return;
    setState(RecordingState::paused);
    // Samples are judged on arrival, so those queued before this point are still written.
    if (m_delegate)
        m_delegate->setPaused(true);
    stopTimer();
}

void RecordingService::resumeRecording() {
    if (m_state != RecordingState::paused)
        return;
    setState(RecordingState::recording);
    if (m_delegate)
        m_delegate->setPaused(false);
    // The ticker starts a fresh second, so a fraction before the pause is not counted: pausing at
    // 2.6 seconds leaves 2, and 3 comes one full second after resuming.
    startTimer();
}

void RecordingService::startTimer() {
    m_ticker->start([this] {
        if (m_state != RecordingState::recording)
            return;
        m_elapsedTime += 1;
        emit elapsedTimeChanged(m_elapsedTime);
    });
}

void RecordingService::stopTimer() {
    m_ticker->stop();
}

void RecordingService::setState(RecordingState state) {
    if (m_state == state)
        return;
    m_state = state;
    emit stateChanged(state);
}

void RecordingService::setElapsedTime(double seconds) {
    // A new recording emits nothing here if the counter already stands at 0.
    if (m_elapsedTime == seconds)
        return;
    m_elapsedTime = seconds;
    emit elapsedTimeChanged(seconds);
}

void RecordingService::setOutputURL(const QUrl& url) {
    if (m_outputURL == url)
        return;
    m_outputURL = url;
    emit outputURLChanged(url);
}
