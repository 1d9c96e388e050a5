#pragma once

#include <QString>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

// The MPEG-4 file of a movie writer: fragmented, a fragment at every video keyframe, and
// flushed after each packet, so the file plays up to its last fragment even when the writing
// process is killed. Not thread-safe: one thread writes.
class Mp4Output {
public:
    Mp4Output() = default;
    Mp4Output(const Mp4Output&) = delete;
    Mp4Output& operator=(const Mp4Output&) = delete;
    ~Mp4Output();

    // Makes the format context for `path`. Refuses a path that already holds a file.
    bool create(const QString& path, QString& error);
    // Adds a stream for an encoder that is already open; returns its index or -1.
    int addStream(const AVCodecContext* encoder, QString& error);
    // Whether encoders must put their parameter sets in the stream header.
    bool wantsGlobalHeader() const;
    // Opens the file and writes the header.
    bool open(QString& error);
    // Writes one encoded packet, given in the encoder's time base.
    bool write(AVPacket* packet, int stream, AVRational encoderTimeBase, QString& error);
    // Writes the trailer and closes the file.
    bool close(QString& error);
    // Closes the file without a trailer and removes it.
    void discard();

private:
    AVFormatContext* format_ = nullptr;
    QString path_;
    bool opened_ = false;
    bool madeFile_ = false;
};
