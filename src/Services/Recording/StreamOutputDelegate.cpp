/*
 * Passes samples from the stream's threads to the movie writer through a serial queue. Arriving
 * samples are refused at once when paused or finished; the rest are checked again on the worker,
 * which alone starts the session and appends. The flags and counters are atomic because several
 * threads use them.
 */
#include "Services/Recording/StreamOutputDelegate.h"

StreamOutputDelegate::StreamOutputDelegate(std::shared_ptr<MovieWriter> writer, bool appendsAudio)
    : m_writer(std::move(writer))
    , m_appendsAudio(appendsAudio) {}

StreamOutputDelegate::~StreamOutputDelegate() {
    // Queued jobs hold a plain pointer to this object, so they must have run before its members
    // go.
    finishAppending();
}

void StreamOutputDelegate::setStopHandler(std::function<void(const QString& reason)> handler) {
    std::lock_guard lock(m_stopMutex);
    m_stopHandler = std::move(handler);
}

void StreamOutputDelegate::finishAppending() {
    // Drained before the flag is set, since the worker drops whatever it handles afterwards.
    m_queue.drain();
    m_finished = true;
    // A job queued between the drain and the flag sees the flag and drops its sample.
    m_queue.drain();
}

StreamOutputDelegate::Counts StreamOutputDelegate::counts() const {
    return {m_appendedVideo, m_droppedVideo, m_appendedAudio, m_droppedAudio};
}

void StreamOutputDelegate::didOutputVideo(VideoFrame frame) {
    // Paused is judged when the sample arrives, not when the worker gets to it.
    if (m_finished || m_paused) {
        ++m_droppedVideo;
        return;
    }
    m_queue.async([this, frame = std::move(frame)]() mutable { handleVideo(std::move(frame)); });
}

void StreamOutputDelegate::didOutputAudio(AudioBuffer buffer) {
    if (m_finished || m_paused) {
        ++m_droppedAudio;
        return;
    }
    m_queue.async([this, buffer = std::move(buffer)]() mutable { handleAudio(std::move(buffer)); });
}

void StreamOutputDelegate::didStop(const QString& reason) {
    std::function<void(const QString&)> handler;
    {
        std::lock_guard lock(m_stopMutex);
        // Copied so that the handler runs without the lock and may itself call setStopHandler().
        handler = m_stopHandler;
    }
    if (handler)
        handler(reason);
}

void StreamOutputDelegate::handleVideo(VideoFrame frame) {
    if (m_finished || m_writer->status() != MovieWriter::Status::Writing) {
        ++m_droppedVideo;
        return;
    }
    if (!m_sessionStarted) {
        // The first frame's own time opens the session, whatever the stream's clock reads by then.
        m_writer->startSession(frame.presentationTime);
        m_sessionStarted = true;
    }
    if (m_writer->isReadyForMoreVideo() && m_writer->appendVideo(std::move(frame)))
        ++m_appendedVideo;
    else
        ++m_droppedVideo;
}

void StreamOutputDelegate::handleAudio(AudioBuffer buffer) {
    // Audio never opens the session, so sound arriving before the first accepted screen frame is
    // counted as dropped.
    if (m_finished || !m_appendsAudio || !m_sessionStarted ||
        m_writer->status() != MovieWriter::Status::Writing) {
        ++m_droppedAudio;
        return;
    }
    if (m_writer->isReadyForMoreAudio() && m_writer->appendAudio(std::move(buffer)))
        ++m_appendedAudio;
    else
        ++m_droppedAudio;
}
