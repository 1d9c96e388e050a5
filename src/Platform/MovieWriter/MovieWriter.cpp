/*
 * Hands samples from the caller's thread to one worker thread, which encodes them and writes the
 * movie. Appends go through enqueue() into a single queue shared by video and audio, run() takes
 * them out in arrival order, and finish(), cancel() and the destructor all end in stop(), which
 * joins the thread. One mutex guards the queue, the counters, the session and the error. The
 * output and the encoders are used without it: by the starting thread until the worker exists, and
 * by the worker afterwards.
 */
#include "Platform/MovieWriter/MovieWriter.h"

#include "Platform/MovieWriter/AacEncoder.h"
#include "Platform/MovieWriter/H264Encoder.h"
#include "Platform/MovieWriter/Mp4Output.h"

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <variant>

struct MovieWriter::Worker {
    using Sample = std::variant<VideoFrame, AudioBuffer>;

    QString path;
    VideoSettings video;
    std::optional<AudioSettings> audio;

    Mp4Output output;
    H264Encoder videoEncoder;
    AacEncoder audioEncoder;

    mutable std::mutex mutex;
    std::condition_variable wake;
    std::deque<Sample> queue;
    // Counts a sample from enqueue() until run() is done encoding it, so with a limit of 8 a frame
    // in the encoder leaves room for seven waiting ones.
    int queuedVideo = 0;
    int queuedAudio = 0;
    bool started = false;
    bool sessionStarted = false;
    MediaTime sessionStart{0};
    // Set by finish() and cancel(): no more appends, the worker stops after the queue.
    bool closing = false;
    bool dropQueue = false;
    // Written only with the mutex held; being atomic lets status() read it without the lock.
    std::atomic<Status> status{Status::Unknown};
    QString error;
    std::thread thread;

    void fail(const QString& text) {
        std::lock_guard lock(mutex);
        if (error.isEmpty())
            error = text;
        status = Status::Failed;
    }

    bool open() {
        QString text;
        // The order matters: create() makes the format context that wantsGlobalHeader() and
        // addStream() use, a stream copies its parameters from an encoder already open, and
        // output.open() writes the header, after which no stream can be added.
        const bool ok =
            output.create(path, text) &&
            videoEncoder.open({video.size, video.averageBitRate, video.frameRate, video.preset},
                              output.wantsGlobalHeader(), text) &&
            addStreams(text) && output.open(text);
        if (!ok) {
            output.discard();
            fail(text);
        }
        return ok;
    }

    bool addStreams(QString& text) {
        const int videoStream = output.addStream(videoEncoder.context(), text);
        if (videoStream < 0)
            return false;
        videoEncoder.setStream(videoStream);
        if (!audio)
            return true;
        if (!audioEncoder.open({audio->sampleRate, audio->channels, audio->bitRate},
                               output.wantsGlobalHeader(), text))
            return false;
        const int audioStream = output.addStream(audioEncoder.context(), text);
        audioEncoder.setStream(audioStream);
        return audioStream >= 0;
    }

    bool encode(Sample& sample, MediaTime start, QString& text) {
        if (auto* frame = std::get_if<VideoFrame>(&sample)) {
            const MediaTime time = frame->presentationTime - start;
            // A frame from before the session counts as handled, not as an error: with a start of
            // 5000, one stamped 4000 gets -1000 and is left out.
            if (time < MediaTime(0))
                return true;
            return videoEncoder.encode(*frame, time, output, text);
        }
        auto& buffer = std::get<AudioBuffer>(sample);
        // Audio is passed on even with a negative offset, since a buffer covers a span of time and
        // may begin before the session start and end after it.
        return audioEncoder.encode(buffer, buffer.presentationTime - start, output, text);
    }

    void run() {
        QString text;
        bool ok = true;
        for (;;) {
            std::unique_lock lock(mutex);
            wake.wait(lock, [&] { return !queue.empty() || closing; });
            // A cancel leaves with samples still queued, while a finish keeps looping until the
            // queue is empty. An empty queue after the wait means that closing is set.
            if (dropQueue)
                break;
            if (queue.empty())
                break;
            Sample sample = std::move(queue.front());
            queue.pop_front();
            const MediaTime start = sessionStart;
            // Encoding runs unlocked, so appends and readiness checks do not have to wait for it.
            lock.unlock();
            // After the first error the remaining samples are still taken out and counted down,
            // but no longer encoded.
            if (ok)
                ok = encode(sample, start, text);
            lock.lock();
            if (std::holds_alternative<VideoFrame>(sample))
                --queuedVideo;
            else
                --queuedAudio;
            // A cancel may have come in during the encoding; its Cancelled status must not turn
            // into Failed.
            if (!ok && status == Status::Writing) {
                error = text;
                status = Status::Failed;
            }
        }
        bool cancelled = false;
        {
            std::lock_guard lock(mutex);
            cancelled = dropQueue;
        }
        if (cancelled) {
            output.discard();
            return;
        }
        // Encoders hold frames back, so their last packets have to reach the output before close()
        // writes the trailer.
        if (ok)
            ok = videoEncoder.flush(output, text) && (!audio || audioEncoder.flush(output, text));
        // The trailer is written even after an encoding error, so the file keeps what was
        // written before it.
        QString closeText;
        const bool closed = output.close(closeText);
        std::lock_guard lock(mutex);
        if (!ok || !closed) {
            // An error recorded by the loop stays, and an encoding or flush error takes precedence
            // over one from closing.
            if (error.isEmpty())
                error = ok ? closeText : text;
            status = Status::Failed;
        } else if (status == Status::Writing) {
            status = Status::Completed;
        }
    }

    // The caller must hold the mutex, as the session, the closing flag and the counter are read
    // together.
    bool readyFor(int queued, int limit) const {
        return status == Status::Writing && sessionStarted && !closing && queued < limit;
    }

    bool enqueue(Sample sample, bool isVideo) {
        {
            std::lock_guard lock(mutex);
            // Checked under the same lock as the push, so the limit holds even when an earlier
            // readiness answer is out of date.
            if (isVideo ? !readyFor(queuedVideo, videoQueueLimit)
                        : !audio || !readyFor(queuedAudio, audioQueueLimit))
                return false;
            queue.push_back(std::move(sample));
            ++(isVideo ? queuedVideo : queuedAudio);
        }
        wake.notify_one();
        return true;
    }

    // Ends the writer and waits for the worker. The first call on a started writer decides between
    // finishing and cancelling: a cancel() after finish() returns at the closing check and leaves
    // the file in place.
    void stop(bool cancel) {
        {
            std::lock_guard lock(mutex);
            if (!started) {
                // Cancelling before the start is remembered, so startWriting() then refuses;
                // finishing before it changes nothing.
                if (cancel && status == Status::Unknown)
                    status = Status::Cancelled;
                return;
            }
            if (closing)
                return;
            closing = true;
            dropQueue = cancel;
            // A failure stays visible through a cancel, though the worker still removes the file.
            if (cancel && status != Status::Failed)
                status = Status::Cancelled;
        }
        wake.notify_one();
        // The join has to come after the lock is released, since run() needs the mutex to see
        // closing and to end.
        if (thread.joinable())
            thread.join();
    }
};

namespace {

// Clears the lowest bit: 1921x1081 becomes 1920x1080, and a side of 1 becomes 0, which
// startWriting() rejects.
QSize evenSize(QSize size) {
    return QSize(size.width() & ~1, size.height() & ~1);
}

} // namespace

MovieWriter::MovieWriter(QString path, VideoSettings video, std::optional<AudioSettings> audio)
    : worker_(std::make_unique<Worker>()) {
    worker_->path = std::move(path);
    video.size = evenSize(video.size);
    worker_->video = std::move(video);
    worker_->audio = audio;
}

MovieWriter::~MovieWriter() {
    worker_->stop(false);
}

QString MovieWriter::path() const {
    return worker_->path;
}

QSize MovieWriter::videoSize() const {
    return worker_->video.size;
}

bool MovieWriter::hasAudio() const {
    return worker_->audio.has_value();
}

bool MovieWriter::startWriting() {
    Worker& w = *worker_;
    {
        std::lock_guard lock(w.mutex);
        // A repeated call returns true only while the movie is being written. The lock ends with
        // this block because fail() takes the same mutex.
        if (w.started || w.status != Status::Unknown)
            return w.status == Status::Writing;
    }
    const QSize size = w.video.size;
    if (size.width() < 2 || size.height() < 2) {
        w.fail(QStringLiteral("The movie size %1x%2 is too small")
                   .arg(size.width())
                   .arg(size.height()));
        return false;
    }
    if (w.audio && (w.audio->sampleRate <= 0 || w.audio->channels <= 0)) {
        w.fail(QStringLiteral("The audio settings are not valid"));
        return false;
    }
    if (!w.open())
        return false;
    std::lock_guard lock(w.mutex);
    w.started = true;
    w.status = Status::Writing;
    // The new thread blocks on the mutex until this method returns. It may keep a reference to the
    // worker because the destructor joins it first.
    w.thread = std::thread([&w] { w.run(); });
    return true;
}

void MovieWriter::startSession(MediaTime sourceTime) {
    std::lock_guard lock(worker_->mutex);
    if (worker_->sessionStarted)
        return;
    worker_->sessionStarted = true;
    worker_->sessionStart = sourceTime;
}

bool MovieWriter::hasSession() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->sessionStarted;
}

bool MovieWriter::isReadyForMoreVideo() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->readyFor(worker_->queuedVideo, videoQueueLimit);
}

bool MovieWriter::isReadyForMoreAudio() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->audio && worker_->readyFor(worker_->queuedAudio, audioQueueLimit);
}

bool MovieWriter::appendVideo(VideoFrame frame) {
    return worker_->enqueue(std::move(frame), true);
}

bool MovieWriter::appendAudio(AudioBuffer buffer) {
    return worker_->enqueue(std::move(buffer), false);
}

bool MovieWriter::finish() {
    worker_->stop(false);
    return status() == Status::Completed;
}

void MovieWriter::cancel() {
    worker_->stop(true);
}

MovieWriter::Status MovieWriter::status() const {
    return worker_->status;
}

QString MovieWriter::errorText() const {
    std::lock_guard lock(worker_->mutex);
    return worker_->error;
}

QString movieWriterStatusName(MovieWriter::Status status) {
    switch (status) {
    case MovieWriter::Status::Unknown:
        return QStringLiteral("unknown");
    case MovieWriter::Status::Writing:
        return QStringLiteral("writing");
    case MovieWriter::Status::Completed:
        return QStringLiteral("completed");
    case MovieWriter::Status::Failed:
        return QStringLiteral("failed");
    case MovieWriter::Status::Cancelled:
        return QStringLiteral("cancelled");
    }
    return {};
}
