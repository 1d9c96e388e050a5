/*
 * Scales each image to the codec's size in YUV 4:2:0, stamps it on a 90 kHz clock and passes it to
 * libx264, writing packets to the output as they become ready. open() prepares the codec and a
 * single picture that each frame is converted into; encode() accepts only frames with rising
 * times; flush() collects what the codec still holds and must come last. The scaler is built on
 * first use and kept while the source size stays the same.
 */
#include "Platform/MovieWriter/H264Encoder.h"

#include "Platform/Media/FFmpegError.h"

#include <algorithm>
#include <thread>

extern "C" {
#include <libavutil/opt.h>
#include <libswscale/swscale.h>
}

namespace {

// 90 kHz, the usual clock of video tracks; fine enough for any capture rate.
constexpr AVRational videoTimeBase{1, 90000};
constexpr std::int64_t ticksPerSecond = 90000;

} // namespace

H264Encoder::~H264Encoder() {
    av_packet_free(&packet_);
    av_frame_free(&picture_);
    sws_freeContext(scaler_);
    avcodec_free_context(&codec_);
}

bool H264Encoder::open(const Settings& settings, bool globalHeader, QString& error) {
    const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
    if (x264 == nullptr) {
        error = QStringLiteral("The H.264 encoder libx264 is not available");
        return false;
    }
    codec_ = avcodec_alloc_context3(x264);
    picture_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (codec_ == nullptr || picture_ == nullptr || packet_ == nullptr) {
        error = QStringLiteral("Out of memory");
        return false;
    }
    // At least 1, because the rate is a divisor below and also sets the keyframe distance.
    const int fps = std::max(1, settings.frameRate);
    codec_->width = settings.size.width();
    codec_->height = settings.size.height();
    codec_->pix_fmt = AV_PIX_FMT_YUV420P;
    codec_->time_base = videoTimeBase;
    codec_->framerate = AVRational{fps, 1};
    codec_->bit_rate = settings.averageBitRate;
    codec_->gop_size = fps;
    codec_->profile = FF_PROFILE_H264_HIGH;
    // Zero lets the encoder choose its thread count.
    codec_->thread_count = 0;
    codec_->color_range = AVCOL_RANGE_MPEG;
    // libswscale converts with the BT.601 matrix; the pixels themselves are sRGB.
    codec_->colorspace = AVCOL_SPC_SMPTE170M;
    codec_->color_primaries = AVCOL_PRI_BT709;
    codec_->color_trc = AVCOL_TRC_IEC61966_2_1;
    if (globalHeader)
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    av_opt_set(codec_->priv_data, "preset", settings.preset.toUtf8().constData(), 0);
    av_opt_set(codec_->priv_data, "profile", "high", 0);
    // Makes the keyframes requested in encode() IDR frames, from which decoding can start without
    // earlier frames. Otherwise they could be plain I-frames.
    av_opt_set_int(codec_->priv_data, "forced-idr", 1, 0);
    const int rc = avcodec_open2(codec_, x264, nullptr);
    if (rc < 0) {
        error = QStringLiteral("Cannot open the H.264 encoder: %1").arg(ffmpegErrorText(rc));
        return false;
    }
    // The nominal length of one frame, used where a packet has none: 3000 ticks at 30 frames per
    // second.
    frameDuration_ = ticksPerSecond / fps;

    picture_->format = AV_PIX_FMT_YUV420P;
    picture_->width = codec_->width;
    picture_->height = codec_->height;
    picture_->color_range = AVCOL_RANGE_MPEG;
    picture_->colorspace = AVCOL_SPC_SMPTE170M;
    if (av_frame_get_buffer(picture_, 0) < 0) {
        error = QStringLiteral("Out of memory");
        return false;
    }
    return true;
}

bool H264Encoder::convert(const QImage& source, QString& error) {
    QImage image = source;
    // On little-endian machines both formats lie in memory as B, G, R, A bytes, matching the
    // scaler's BGRA input; other formats are converted first.
    if (image.format() != QImage::Format_RGB32 && image.format() != QImage::Format_ARGB32)
        image = image.convertToFormat(QImage::Format_RGB32);
    // The scaler is tied to its source size. It maps the whole image onto the codec's size, so a
    // source with another aspect is stretched.
    if (scaler_ == nullptr || scalerSource_ != image.size()) {
        sws_freeContext(scaler_);
        scaler_ = sws_alloc_context();
        if (scaler_ == nullptr) {
            error = QStringLiteral("Out of memory");
            return false;
        }
        av_opt_set_int(scaler_, "srcw", image.width(), 0);
        av_opt_set_int(scaler_, "srch", image.height(), 0);
        av_opt_set_int(scaler_, "src_format", AV_PIX_FMT_BGRA, 0);
        av_opt_set_int(scaler_, "dstw", codec_->width, 0);
        av_opt_set_int(scaler_, "dsth", codec_->height, 0);
        av_opt_set_int(scaler_, "dst_format", AV_PIX_FMT_YUV420P, 0);
        av_opt_set_int(scaler_, "sws_flags", SWS_BILINEAR, 0);
        // The conversion runs in slices beside x264's own threads.
        const unsigned cores = std::max(1u, std::thread::hardware_concurrency());
        av_opt_set_int(scaler_, "threads", std::min(4u, cores), 0);
        const int rc = sws_init_context(scaler_, nullptr, nullptr);
        if (rc < 0) {
            sws_freeContext(scaler_);
            // sws_freeContext does not clear the pointer; left set, it would be freed again later.
            scaler_ = nullptr;
            error = QStringLiteral("Cannot convert the frames: %1").arg(ffmpegErrorText(rc));
            return false;
        }
        scalerSource_ = image.size();
    }
    AVFrame* input = av_frame_alloc();
    if (input == nullptr) {
        error = QStringLiteral("Out of memory");
        return false;
    }
    input->format = AV_PIX_FMT_BGRA;
    input->width = image.width();
    input->height = image.height();
    // The frame borrows the image's pixels without owning them, so av_frame_free releases only the
    // frame, and `image` must live until scaling is done.
    input->data[0] = const_cast<uint8_t*>(image.constBits());
    input->linesize[0] = static_cast<int>(image.bytesPerLine());
    // The encoder may still refer to the picture from an earlier send. This gives the picture a
    // new buffer in that case, so the new image does not overwrite a frame waiting to be encoded.
    int rc = av_frame_make_writable(picture_);
    if (rc >= 0)
        rc = sws_scale_frame(scaler_, picture_, input);
    av_frame_free(&input);
    if (rc < 0) {
        error = QStringLiteral("Cannot convert a frame: %1").arg(ffmpegErrorText(rc));
        return false;
    }
    return true;
}

bool H264Encoder::encode(const VideoFrame& frame, MediaTime time, Mp4Output& output,
                         QString& error) {
    if (frame.image.isNull())
        return true;
    // Microseconds to 90 kHz ticks, rounded to the nearest: 33,333 becomes 3000.
    const std::int64_t pts = av_rescale_q(time.count(), AVRational{1, 1'000'000}, videoTimeBase);
    // The encoder needs strictly rising timestamps. A frame that is late or falls on the same tick
    // as the last one is skipped and reported as success, before any conversion work.
    if (lastPts_ != AV_NOPTS_VALUE && pts <= lastPts_)
        return true;
    if (!convert(frame.image, error))
        return false;
    picture_->pts = pts;
    // A keyframe, and with it a fragment of the file, at least every second, also when the
    // frames come slower than the nominal rate.
    const bool keyframeDue =
        lastKeyframePts_ == AV_NOPTS_VALUE || pts - lastKeyframePts_ >= ticksPerSecond;
    // The picture is reused, so the type must also be set back to NONE, or one request would carry
    // over to later frames. With frames at 0, 60000, 120000 and 180000 ticks, the first and third
    // are forced: 120000 is over a second after 0, while 180000 is only 60000 after that.
    picture_->pict_type = keyframeDue ? AV_PICTURE_TYPE_I : AV_PICTURE_TYPE_NONE;
    if (keyframeDue)
        lastKeyframePts_ = pts;
    lastPts_ = pts;
    const int rc = avcodec_send_frame(codec_, picture_);
    if (rc < 0) {
        error = QStringLiteral("Cannot encode a frame: %1").arg(ffmpegErrorText(rc));
        return false;
    }
    return drain(output, error);
}

bool H264Encoder::flush(Mp4Output& output, QString& error) {
    // The encoder holds frames back for lookahead and reordering; a null frame makes it release
    // them. AVERROR_EOF only says that the end was already signalled.
    const int rc = avcodec_send_frame(codec_, nullptr);
    if (rc < 0 && rc != AVERROR_EOF) {
        error = QStringLiteral("Cannot finish the video: %1").arg(ffmpegErrorText(rc));
        return false;
    }
    return drain(output, error);
}

bool H264Encoder::drain(Mp4Output& output, QString& error) {
    for (;;) {
        const int rc = avcodec_receive_packet(codec_, packet_);
        // EAGAIN is usual for the first frames, while the encoder is still collecting input. One
        // call may therefore write no packet or several.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            error = QStringLiteral("Cannot encode a frame: %1").arg(ffmpegErrorText(rc));
            return false;
        }
        // Without a duration the last sample of the movie would have none, and players
        // would drop it.
        if (packet_->duration <= 0)
            packet_->duration = frameDuration_;
        const bool written = output.write(packet_, stream_, codec_->time_base, error);
        av_packet_unref(packet_);
        if (!written)
            return false;
    }
}
