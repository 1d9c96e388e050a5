/*
 * Converts each buffer to the codec's rate, channels and planar float, lines it up with the
 * track's sample clock and queues it in a FIFO, from which codec-sized frames are encoded and
 * written. open() must succeed before encode(), the stream index must be set before packets are
 * written, and flush() comes last because it ends the codec's input. nextSample_ ties the steps
 * together: it advances with what enters the FIFO, and frame timestamps are derived from it.
 * Failures return false with a text in `error`.
 */
#include "Platform/MovieWriter/AacEncoder.h"

#include "Platform/Media/FFmpegError.h"

#include <algorithm>

extern "C" {
#include <libavutil/audio_fifo.h>
#include <libavutil/channel_layout.h>
#include <libswresample/swresample.h>
}

AacEncoder::~AacEncoder() {
    av_packet_free(&packet_);
    av_frame_free(&frame_);
    if (fifo_ != nullptr)
        av_audio_fifo_free(fifo_);
    swr_free(&resampler_);
    avcodec_free_context(&codec_);
}

bool AacEncoder::open(const Settings& settings, bool globalHeader, QString& error) {
    const AVCodec* aac = avcodec_find_encoder_by_name("aac");
    if (aac == nullptr) {
        error = QStringLiteral("The AAC encoder is not available");
        return false;
    }
    codec_ = avcodec_alloc_context3(aac);
    frame_ = av_frame_alloc();
    packet_ = av_packet_alloc();
    if (codec_ == nullptr || frame_ == nullptr || packet_ == nullptr) {
        error = QStringLiteral("Out of memory");
        return false;
    }
    codec_->sample_fmt = AV_SAMPLE_FMT_FLTP;
    codec_->sample_rate = settings.sampleRate;
    av_channel_layout_default(&codec_->ch_layout, settings.channels);
    codec_->bit_rate = settings.bitRate;
    // One tick is one sample, so timestamps and durations are plain sample counts.
    codec_->time_base = AVRational{1, settings.sampleRate};
    if (globalHeader)
        codec_->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
    const int rc = avcodec_open2(codec_, aac, nullptr);
    if (rc < 0) {
        error = QStringLiteral("Cannot open the AAC encoder: %1").arg(ffmpegErrorText(rc));
        return false;
    }
    // Must follow avcodec_open2, which sets frame_size. Four frames is only the starting size, as
    // av_audio_fifo_write grows the FIFO when needed.
    fifo_ = av_audio_fifo_alloc(AV_SAMPLE_FMT_FLTP, settings.channels, codec_->frame_size * 4);
    planes_.resize(static_cast<std::size_t>(settings.channels));
    if (fifo_ == nullptr) {
        error = QStringLiteral("Out of memory");
        return false;
    }
    return true;
}

bool AacEncoder::convert(const AudioBuffer& buffer, QString& error) {
    // A resampler is set up for one input format, so it is built on the first buffer and again
    // when the channel count or rate changes.
    if (resampler_ == nullptr || resamplerChannels_ != buffer.channels ||
        resamplerRate_ != buffer.sampleRate) {
        swr_free(&resampler_);
        AVChannelLayout input;
        av_channel_layout_default(&input, buffer.channels);
        const int rc = swr_alloc_set_opts2(&resampler_, &codec_->ch_layout, AV_SAMPLE_FMT_FLTP,
                                           codec_->sample_rate, &input, AV_SAMPLE_FMT_FLT,
                                           buffer.sampleRate, 0, nullptr);
        av_channel_layout_uninit(&input);
        if (rc < 0 || swr_init(resampler_) < 0) {
            // Leaves the pointer null, so the next buffer builds a new resampler instead of using
            // one that failed to start.
            swr_free(&resampler_);
            error = QStringLiteral("Cannot convert audio of %1 channels at %2 Hz")
                        .arg(buffer.channels)
                        .arg(buffer.sampleRate);
            return false;
        }
        resamplerChannels_ = buffer.channels;
        resamplerRate_ = buffer.sampleRate;
    }
    const int inputCount = static_cast<int>(buffer.frameCount());
    // An upper bound that also covers samples held inside the resampler. The number really
    // produced comes from swr_convert and may be smaller than the planes, so later steps must use
    // converted_, not the plane size.
    const int capacity = swr_get_out_samples(resampler_, inputCount);
    std::vector<uint8_t*> out(planes_.size());
    for (std::size_t c = 0; c < planes_.size(); ++c) {
        planes_[c].resize(static_cast<std::size_t>(std::max(capacity, 0)));
        out[c] = reinterpret_cast<uint8_t*>(planes_[c].data());
    }
    const auto* in = reinterpret_cast<const uint8_t*>(buffer.samples.data());
    const int count = swr_convert(resampler_, out.data(), capacity, &in, inputCount);
    if (count < 0) {
        error = QStringLiteral("Cannot convert audio: %1").arg(ffmpegErrorText(count));
        return false;
    }
    converted_ = count;
    return true;
}

// Writes zeros in blocks to keep the memory small for long gaps: 10000 samples go in as 4096, 4096
// and 1808. Every channel points at the same block, which works because the FIFO only reads it.
bool AacEncoder::pushSilence(std::int64_t count, QString& error) {
    constexpr std::int64_t chunk = 4096;
    std::vector<float> zeros(static_cast<std::size_t>(std::min(count, chunk)), 0.0f);
    std::vector<void*> data(planes_.size(), zeros.data());
    while (count > 0) {
        const int n = static_cast<int>(std::min(count, chunk));
        if (av_audio_fifo_write(fifo_, data.data(), n) < n) {
            error = QStringLiteral("Out of memory");
            return false;
        }
        count -= n;
        nextSample_ += n;
    }
    return true;
}

// Queues the converted samples after the first `skip`. Skipping all of them is a success that
// leaves the clock where it was.
bool AacEncoder::push(std::int64_t skip, QString& error) {
    const int n = static_cast<int>(converted_ - skip);
    if (n <= 0)
        return true;
    std::vector<void*> data(planes_.size());
    for (std::size_t c = 0; c < planes_.size(); ++c)
        data[c] = planes_[c].data() + skip;
    if (av_audio_fifo_write(fifo_, data.data(), n) < n) {
        error = QStringLiteral("Out of memory");
        return false;
    }
    nextSample_ += n;
    return true;
}

bool AacEncoder::encode(const AudioBuffer& buffer, MediaTime time, Mp4Output& output,
                        QString& error) {
    if (buffer.frameCount() == 0 || buffer.channels <= 0 || buffer.sampleRate <= 0)
        return true;
    if (!convert(buffer, error))
        return false;
    // Microseconds to samples: 1,500,000 at 48000 Hz is sample 72000.
    const std::int64_t start =
        av_rescale_q(time.count(), AVRational{1, 1'000'000}, AVRational{1, codec_->sample_rate});
    std::int64_t skip = 0;
    // Still negative means that nothing has been queued. A first buffer of 1024 samples starting
    // at -480 loses 480, and its other 544 begin the track at 0; one starting at 480 is kept whole
    // and the track begins at 480.
    if (nextSample_ < 0) {
        // The track begins with the first sample at or after the session start.
        skip = std::max<std::int64_t>(0, -start);
        // The whole buffer lies before the start. nextSample_ stays negative, so the next buffer
        // is again treated as a possible first one.
        if (skip >= converted_)
            return true;
        nextSample_ = std::max<std::int64_t>(0, start);
    } else {
        // Small differences are clock jitter; larger ones are real gaps or overlaps.
        const std::int64_t tolerance = codec_->sample_rate / 20;
        // The tolerance is 50 ms, 2400 samples at 48000 Hz. A gap of 1000 is ignored and the
        // samples are simply appended; a gap of 4800 gets 4800 zeros first; a gap of -4800 cuts
        // 4800 samples from the front, which drops a shorter buffer entirely.
        const std::int64_t gap = start - nextSample_;
        if (gap > tolerance && !pushSilence(gap, error))
            return false;
        if (gap < -tolerance)
            skip = std::min<std::int64_t>(-gap, converted_);
    }
    if (!push(skip, error))
        return false;
    return encodeFrames(false, output, error);
}

bool AacEncoder::encodeFrames(bool all, Mp4Output& output, QString& error) {
    const int frameSize = codec_->frame_size;
    // Normally a remainder shorter than one codec frame waits for the next buffer; with `all` set
    // it goes out as a last, short frame.
    while (av_audio_fifo_size(fifo_) >= frameSize || (all && av_audio_fifo_size(fifo_) > 0)) {
        const int n = std::min(frameSize, av_audio_fifo_size(fifo_));
        // The encoder may keep a reference to the previous frame's data, so each round lets go of
        // it and takes a new buffer.
        av_frame_unref(frame_);
        frame_->nb_samples = n;
        frame_->format = AV_SAMPLE_FMT_FLTP;
        frame_->sample_rate = codec_->sample_rate;
        av_channel_layout_copy(&frame_->ch_layout, &codec_->ch_layout);
        if (av_frame_get_buffer(frame_, 0) < 0) {
            error = QStringLiteral("Out of memory");
            return false;
        }
        // The FIFO holds the newest samples, so its oldest one lies its fill level behind
        // nextSample_: 5000 with 2000 queued gives 3000. This must be computed before the read,
        // which lowers the fill.
        frame_->pts = nextSample_ - av_audio_fifo_size(fifo_);
        if (av_audio_fifo_read(fifo_, reinterpret_cast<void**>(frame_->data), n) < n) {
            error = QStringLiteral("Cannot read audio samples");
            return false;
        }
        const int rc = avcodec_send_frame(codec_, frame_);
        if (rc < 0) {
            error = QStringLiteral("Cannot encode audio: %1").arg(ffmpegErrorText(rc));
            return false;
        }
        // Emptying the encoder after each frame keeps it ready to accept the next one.
        if (!drain(output, error))
            return false;
    }
    return true;
}

bool AacEncoder::flush(Mp4Output& output, QString& error) {
    if (!encodeFrames(true, output, error))
        return false;
    // A null frame marks the end of input, making the codec release the packets it still holds.
    // AVERROR_EOF means it was already told, which is no failure.
    const int rc = avcodec_send_frame(codec_, nullptr);
    if (rc < 0 && rc != AVERROR_EOF) {
        error = QStringLiteral("Cannot finish the audio: %1").arg(ffmpegErrorText(rc));
        return false;
    }
    return drain(output, error);
}

bool AacEncoder::drain(Mp4Output& output, QString& error) {
    for (;;) {
        const int rc = avcodec_receive_packet(codec_, packet_);
        // EAGAIN means the codec wants more input and EOF that it is fully drained; both end the
        // loop normally.
        if (rc == AVERROR(EAGAIN) || rc == AVERROR_EOF)
            return true;
        if (rc < 0) {
            error = QStringLiteral("Cannot encode audio: %1").arg(ffmpegErrorText(rc));
            return false;
        }
        if (packet_->duration <= 0)
            packet_->duration = codec_->frame_size;
        const bool written = output.write(packet_, stream_, codec_->time_base, error);
        // Released before the result is checked, so a failed write does not keep the packet's
        // data.
        av_packet_unref(packet_);
        if (!written)
            return false;
    }
}
