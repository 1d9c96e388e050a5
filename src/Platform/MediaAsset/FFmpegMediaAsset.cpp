/*
 * Reads a video file's duration and single still pictures through FFmpeg. Both requests take the
 * mutex and call openDecoder, which opens the file on first use and keeps the decoder, or the
 * failure, for later calls. frameImage then seeks back to a keyframe, decodes forward until it
 * holds the picture shown at the wanted time, and scales and turns it upright. The read position
 * and the frames are shared between calls, so requests must run one at a time.
 */
#include "Platform/MediaAsset/FFmpegMediaAsset.h"

#include <QFile>
#include <QTransform>

#include <cmath>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/display.h>
#include <libswscale/swscale.h>
}

// Owns the FFmpeg objects of one open file. `kept` holds the best picture so far while `frame`
// receives the next one. The free functions accept null members, so a half-opened decoder can be
// destroyed at any point.
struct FFmpegMediaAsset::Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVFrame* kept = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    int stream = -1;
    // Degrees to turn the decoded picture clockwise to show it upright.
    double rotation = 0;

    ~Decoder() {
        av_packet_free(&packet);
        av_frame_free(&kept);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

namespace {

double rotationOf(const AVStream* stream) {
    const auto* matrix = reinterpret_cast<const int32_t*>(
        av_stream_get_side_data(stream, AV_PKT_DATA_DISPLAYMATRIX, nullptr));
    if (matrix == nullptr)
        return 0;
    const double counterclockwise = av_display_rotation_get(matrix);
    if (!std::isfinite(counterclockwise))
        return 0;
    // Rounds to a quarter turn and flips the direction: -90 counterclockwise becomes 90, and 44
    // becomes 0.
    return -std::round(counterclockwise / 90) * 90;
}

QImage toImage(const AVFrame* frame, QSize size) {
    SwsContext* scaler = sws_getContext(
        frame->width, frame->height, static_cast<AVPixelFormat>(frame->format), size.width(),
        size.height(), AV_PIX_FMT_BGRA, SWS_BICUBIC, nullptr, nullptr, nullptr);
    if (scaler == nullptr)
        return {};
    QImage image(size, QImage::Format_RGB32);
    uint8_t* data[4] = {image.bits(), nullptr, nullptr, nullptr};
    int lines[4] = {static_cast<int>(image.bytesPerLine()), 0, 0, 0};
    sws_scale(scaler, frame->data, frame->linesize, 0, frame->height, data, lines);
    sws_freeContext(scaler);
    return image;
}

} // namespace

FFmpegMediaAsset::FFmpegMediaAsset(QString path)
    : path_(std::move(path)) {}

FFmpegMediaAsset::~FFmpegMediaAsset() = default;

QString FFmpegMediaAsset::path() const {
    return path_;
}

// Call with mutex_ held. True means that the container is open, not that it has a picture: the
// stream may still be -1, and the duration can be read all the same.
bool FFmpegMediaAsset::openDecoder() {
    if (decoder_ != nullptr)
        return true;
    if (openFailed_)
        return false;
    auto d = std::make_unique<Decoder>();
    const QByteArray name = QFile::encodeName(path_);
    if (avformat_open_input(&d->format, name.constData(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(d->format, nullptr) < 0) {
        openFailed_ = true;
        return false;
    }
    const AVCodec* codec = nullptr;
    d->stream = av_find_best_stream(d->format, AVMEDIA_TYPE_VIDEO, -1, -1, &codec, 0);
    if (d->stream >= 0) {
        const AVStream* stream = d->format->streams[d->stream];
        d->codec = avcodec_alloc_context3(codec);
        if (d->codec == nullptr || avcodec_parameters_to_context(d->codec, stream->codecpar) < 0 ||
            avcodec_open2(d->codec, codec, nullptr) < 0) {
            // Video that cannot be decoded is treated like a file without video, and the open
            // container is kept.
            avcodec_free_context(&d->codec);
            d->stream = -1;
        }
        d->rotation = rotationOf(stream);
    }
    decoder_ = std::move(d);
    return true;
}

std::optional<double> FFmpegMediaAsset::loadDuration() {
    std::lock_guard lock(mutex_);
    if (!openDecoder())
        return std::nullopt;
    const AVFormatContext* format = decoder_->format;
    // The container's duration is in microseconds, so 2500000 gives 2.5; failing that, the first
    // stream with a duration answers in its own time base.
    if (format->duration != AV_NOPTS_VALUE && format->duration >= 0)
        return static_cast<double>(format->duration) / AV_TIME_BASE;
    for (unsigned i = 0; i < format->nb_streams; ++i) {
        const AVStream* stream = format->streams[i];
        if (stream->duration != AV_NOPTS_VALUE)
            return static_cast<double>(stream->duration) * av_q2d(stream->time_base);
    }
    return std::nullopt;
}

std::optional<QImage> FFmpegMediaAsset::frameImage(double seconds, QSize maximumSize) {
    std::lock_guard lock(mutex_);
    if (!openDecoder() || decoder_->stream < 0 || !std::isfinite(seconds) || maximumSize.isEmpty())
        return std::nullopt;
    Decoder& d = *decoder_;
    const AVStream* stream = d.format->streams[d.stream];
    // Requested times count from the stream's start, whose timestamp need not be 0. With a time
    // base of 1/90000 and a start of 1 second, second 2 becomes timestamp 270000. Negative times
    // count as 0.
    const double start =
        stream->start_time != AV_NOPTS_VALUE ? stream->start_time * av_q2d(stream->time_base) : 0;
    const auto target = static_cast<std::int64_t>(
        std::llround((std::max(seconds, 0.0) + start) / av_q2d(stream->time_base)));
    if (av_seek_frame(d.format, d.stream, target, AVSEEK_FLAG_BACKWARD) < 0)
        av_seek_frame(d.format, d.stream, 0, AVSEEK_FLAG_BACKWARD);
    // Drops pictures left from an earlier request and ends the draining state if that request
    // reached the end of the file.
    avcodec_flush_buffers(d.codec);
    av_frame_unref(d.kept);

    // Decode from the keyframe before the target up to the first frame after it.
    bool done = false;
    bool draining = false;
    while (!done) {
        if (!draining) {
            const int rc = av_read_frame(d.format, d.packet);
            if (rc < 0) {
                draining = true;
                // A null packet tells the decoder that no more input follows, so it gives out the
                // pictures it still holds back.
                avcodec_send_packet(d.codec, nullptr);
            } else {
                if (d.packet->stream_index == d.stream)
                    avcodec_send_packet(d.codec, d.packet);
                av_packet_unref(d.packet);
            }
        }
        // One packet may yield no picture or several, so this reads until the decoder asks for
        // more input.
        for (;;) {
            const int rc = avcodec_receive_frame(d.codec, d.frame);
            if (rc == AVERROR_EOF) {
                done = true;
                break;
            }
            if (rc < 0)
                break;
            const std::int64_t pts = d.frame->best_effort_timestamp;
            // The picture on show is the last one that starts at or before the target: with frames
            // at 0, 40 and 80 and a target of 50, the 80 ends the search and 40 is kept. The first
            // picture is kept even when it starts late, so there is something to return.
            if (d.kept->data[0] != nullptr && pts != AV_NOPTS_VALUE && pts > target) {
                done = true;
                break;
            }
            // Moving a reference overwrites the destination without releasing it, so the old
            // picture must be let go first.
            av_frame_unref(d.kept);
            av_frame_move_ref(d.kept, d.frame);
            if (pts != AV_NOPTS_VALUE && pts == target) {
                done = true;
                break;
            }
        }
        // After an error while draining no further packet can come, so the loop has to end here.
        if (draining && !done)
            done = true;
    }
    if (d.kept->data[0] == nullptr)
        return std::nullopt;

    // The picture is fitted upright, then the size is swapped back because scaling comes before
    // the turn: 1920x1080 on its side fits 400x400 as 225x400 and is scaled to 400x225.
    const bool sideways = std::fmod(std::fabs(d.rotation), 180.0) == 90.0;
    QSize upright(d.kept->width, d.kept->height);
    if (sideways)
        upright.transpose();
    QSize fitted = upright.scaled(maximumSize, Qt::KeepAspectRatio);
    // A very long, thin picture can round to a side of 0, which cannot be scaled to.
    fitted = fitted.expandedTo(QSize(1, 1));
    QSize decoded = fitted;
    if (sideways)
        decoded.transpose();
    QImage image = toImage(d.kept, decoded);
    if (image.isNull())
        return std::nullopt;
    if (d.rotation != 0)
        image = image.transformed(QTransform().rotate(d.rotation));
    return image;
}
