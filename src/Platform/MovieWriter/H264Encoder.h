#pragma once

#include "Platform/Media/VideoFrame.h"
#include "Platform/MovieWriter/Mp4Output.h"

#include <QSize>
#include <QString>

struct SwsContext;

// Turns BGRA frames into H.264 High profile packets of one movie track through libx264,
// converting and scaling with libswscale. Not thread-safe: the writer's worker drives it.
class H264Encoder {
public:
    struct Settings {
        QSize size;
        int averageBitRate = 0;
        int frameRate = 0;
        QString preset;
    };

    H264Encoder() = default;
    H264Encoder(const H264Encoder&) = delete;
    H264Encoder& operator=(const H264Encoder&) = delete;
    ~H264Encoder();

    bool open(const Settings& settings, bool globalHeader, QString& error);
    const AVCodecContext* context() const { return codec_; }
    void setStream(int index) { stream_ = index; }

    // Encodes one frame at `time` after the session start. Frames whose time does not move
    // forward are skipped (the encoder needs strictly rising times); returns false on an
    // error only.
    bool encode(const VideoFrame& frame, MediaTime time, Mp4Output& output, QString& error);
    // Drains the encoder at the end of the movie.
    bool flush(Mp4Output& output, QString& error);

private:
    bool convert(const QImage& image, QString& error);
    bool drain(Mp4Output& output, QString& error);

    AVCodecContext* codec_ = nullptr;
    SwsContext* scaler_ = nullptr;
    QSize scalerSource_;
    AVFrame* picture_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    std::int64_t frameDuration_ = 0;
    std::int64_t lastPts_ = AV_NOPTS_VALUE;
    std::int64_t lastKeyframePts_ = AV_NOPTS_VALUE;
};
