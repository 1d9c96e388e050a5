#pragma once

#include "Platform/Media/AudioBuffer.h"
#include "Platform/Media/VideoFrame.h"

#include <QSize>
#include <QString>

#include <memory>
#include <optional>

// Writes a movie file: an MPEG-4 file with an H.264 (High profile) video track and an
// optional AAC audio track, fed with sample buffers as a capture stream delivers them.
//
// The file is fragmented with a keyframe at least every second, so it stays playable up to
// its last fragment when the writing process dies. Odd sizes are rounded down to even, and
// frames of another size are scaled to the movie's size.
//
// Use: startWriting() (check its result), startSession(first sample's time), then append
// video and audio while each input is ready for more, then finish() or cancel().
//
// Threads: the append calls and the readiness checks come from one thread at a time (the
// recorder's serial sample pipeline); status() may be read from any thread. Appends only
// queue the sample; encoding and writing run on the writer's own worker thread, and the
// per-input queues are bounded, which is what the readiness flags report.
class MovieWriter {
public:
    enum class Status { Unknown, Writing, Completed, Failed, Cancelled };

    struct VideoSettings {
        QSize size;
        int averageBitRate = 8'000'000;
        // The nominal rate: it sets the keyframe interval and the last frame's duration.
        // Frames may come at any rate below it.
        int frameRate = 60;
        // The x264 speed preset.
        QString preset = QStringLiteral("veryfast");
    };

    struct AudioSettings {
        int sampleRate = 48000;
        int channels = 2;
        int bitRate = 128000;
    };

    // How many samples each input queues before it reports that it is not ready.
    static constexpr int videoQueueLimit = 8;
    static constexpr int audioQueueLimit = 64;

    MovieWriter(QString path, VideoSettings video, std::optional<AudioSettings> audio = {});
    MovieWriter(const MovieWriter&) = delete;
    MovieWriter& operator=(const MovieWriter&) = delete;
    // A writer still writing is finished, so that what was recorded is kept.
    ~MovieWriter();

    QString path() const;
    // The movie's frame size after rounding down to even.
    QSize videoSize() const;
    bool hasAudio() const;

    // Creates the file (never over an existing one), opens the encoders and writes the
    // header. Returns whether it worked; on failure status() is Failed and errorText() says
    // why. Only the first call does anything.
    [[nodiscard]] bool startWriting();

    // Sets the source time that becomes the movie's time zero. Samples before it are
    // dropped; appends are refused until a session has started. Only the first call counts.
    void startSession(MediaTime sourceTime);
    bool hasSession() const;

    // Whether an input can take one more sample now: the writer is writing, a session has
    // started and the input's queue has room. False once finish() or cancel() was called.
    bool isReadyForMoreVideo() const;
    bool isReadyForMoreAudio() const;

    // Queue one sample; false when it was refused (not ready, before the session, no such
    // input, finished, failed). A refused sample is dropped.
    bool appendVideo(VideoFrame frame);
    bool appendAudio(AudioBuffer buffer);

    // Encodes everything queued, flushes the encoders, writes the trailer and closes the
    // file; blocks until that is done. Returns whether the movie is complete. Nothing can
    // be appended afterwards.
    bool finish();

    // Stops at once, closes the file and removes it.
    void cancel();

    Status status() const;
    QString errorText() const;

private:
    struct Worker;
    std::unique_ptr<Worker> worker_;
};

// The plain text of a status ("writing") for logs.
QString movieWriterStatusName(MovieWriter::Status status);
