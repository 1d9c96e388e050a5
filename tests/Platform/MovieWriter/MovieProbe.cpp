/*
 * Reads a movie back with FFmpeg and gathers what the writer tests compare: codecs, sizes, and the
 * time and brightness of each frame, along with the samples of the first audio channel. probeMovie
 * opens the container, sets up a decoder for the best video and audio stream, and feeds them
 * packet by packet. After each packet it collects the frames that are ready, and at the end it
 * flushes both decoders. Stream times are turned into seconds with the time base of their stream.
 */
#include "MovieProbe.h"

#include <QFile>

#include <cmath>
#include <cstdint>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
}

namespace {

// Owns all FFmpeg objects of one probe. The free functions accept null members, so probeMovie may
// return at any point.
struct Decoding {
    AVFormatContext* format = nullptr;
    AVCodecContext* video = nullptr;
    AVCodecContext* audio = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();
    ~Decoding() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&video);
        avcodec_free_context(&audio);
        avformat_close_input(&format);
    }
};

// Returns null when there is no decoder or it does not open; avcodec_free_context resets the
// pointer. The caller then skips the packets of that stream.
AVCodecContext* openDecoder(const AVStream* stream) {
    const AVCodec* codec = avcodec_find_decoder(stream->codecpar->codec_id);
    if (codec == nullptr)
        return nullptr;
    AVCodecContext* context = avcodec_alloc_context3(codec);
    avcodec_parameters_to_context(context, stream->codecpar);
    // The audio decoder needs this to move the timestamp forward when it drops priming samples.
    context->pkt_timebase = stream->time_base;
    if (avcodec_open2(context, codec, nullptr) < 0)
        avcodec_free_context(&context);
    return context;
}

// Averages plane 0, one byte per pixel, so it expects 8-bit luma. Rows are linesize apart, which
// may be more than the width.
double lumaOf(const AVFrame* frame) {
    std::int64_t sum = 0;
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            sum += frame->data[0][y * frame->linesize[0] + x];
    return static_cast<double>(sum) / (frame->width * frame->height);
}

} // namespace

double MovieProbe::firstBrightFrameTime(double luma) const {
    for (std::size_t i = 0; i < frameLumas.size(); ++i)
        if (frameLumas[i] > luma)
            return frameTimes[i];
    return -1;
}

double MovieProbe::firstLoudSampleTime(float level) const {
    // Counts samples from the first one and ignores later timestamps: index 48,000 at 48 kHz lies
    // one second after firstSampleTime.
    for (std::size_t i = 0; i < firstChannel.size(); ++i)
        if (std::fabs(firstChannel[i]) > level)
            return firstSampleTime + static_cast<double>(i) / sampleRate;
    return -1;
}

MovieProbe probeMovie(const QString& path) {
    MovieProbe probe;
    Decoding d;
    const QByteArray name = QFile::encodeName(path);
    if (avformat_open_input(&d.format, name.constData(), nullptr, nullptr) < 0 ||
        avformat_find_stream_info(d.format, nullptr) < 0)
        return probe;
    // Set before any decoding, so an opened movie can still have empty frame and sample lists.
    probe.opened = true;
    // The index is negative when there is no such stream, and then matches no packet in the loop
    // below.
    const int videoIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_VIDEO, -1, -1, nullptr, 0);
    const int audioIndex = av_find_best_stream(d.format, AVMEDIA_TYPE_AUDIO, -1, -1, nullptr, 0);
    AVRational videoBase{1, 1};
    AVRational audioBase{1, 1};
    if (videoIndex >= 0) {
        const AVStream* s = d.format->streams[videoIndex];
        videoBase = s->time_base;
        // The codec, profile and size come from the container's parameters and are filled in even
        // if no decoder opens.
        probe.videoCodec = QString::fromUtf8(avcodec_get_name(s->codecpar->codec_id));
        probe.videoProfile = s->codecpar->profile;
        probe.width = s->codecpar->width;
        probe.height = s->codecpar->height;
        d.video = openDecoder(s);
    }
    if (audioIndex >= 0) {
        const AVStream* s = d.format->streams[audioIndex];
        audioBase = s->time_base;
        probe.audioCodec = QString::fromUtf8(avcodec_get_name(s->codecpar->codec_id));
        probe.sampleRate = s->codecpar->sample_rate;
        probe.channels = s->codecpar->ch_layout.nb_channels;
        d.audio = openDecoder(s);
    }
    double videoEnd = 0;
    double audioEnd = 0;
    bool audioStarted = false;
    auto takeVideo = [&] {
        // One packet can yield no frame or several, so this reads until the decoder asks for more
        // input or has ended.
        while (avcodec_receive_frame(d.video, d.frame) == 0) {
            const double t = d.frame->best_effort_timestamp * av_q2d(videoBase);
            probe.frameTimes.push_back(t);
            probe.frameLumas.push_back(lumaOf(d.frame));
            probe.keyframes.push_back(d.frame->key_frame != 0);
            // The end of the latest frame, needed only when the container states no duration.
            videoEnd = std::max(videoEnd, t + d.frame->pkt_duration * av_q2d(videoBase));
        }
    };
    auto takeAudio = [&] {
        while (avcodec_receive_frame(d.audio, d.frame) == 0) {
            const double t = d.frame->best_effort_timestamp * av_q2d(audioBase);
            if (!audioStarted) {
                audioStarted = true;
                probe.audioStart = t;
                probe.firstSampleTime = t;
            }
            // Plane 0 is the first channel only in a planar layout, and the cast needs float
            // samples. FFmpeg's AAC decoder delivers both.
            const auto* samples = reinterpret_cast<const float*>(d.frame->extended_data[0]);
            probe.firstChannel.insert(probe.firstChannel.end(), samples,
                                      samples + d.frame->nb_samples);
            audioEnd = std::max(audioEnd, t + static_cast<double>(d.frame->nb_samples) /
                                                  d.frame->sample_rate);
        }
    };
    while (av_read_frame(d.format, d.packet) >= 0) {
        if (d.packet->stream_index == videoIndex && d.video != nullptr &&
            avcodec_send_packet(d.video, d.packet) >= 0)
            takeVideo();
        if (d.packet->stream_index == audioIndex && d.audio != nullptr &&
            avcodec_send_packet(d.audio, d.packet) >= 0)
            takeAudio();
        av_packet_unref(d.packet);
    }
    // A null packet makes the decoder hand out the frames it still holds back for reordering.
    // Without it the last frames would be missing from the count.
    if (d.video != nullptr && avcodec_send_packet(d.video, nullptr) >= 0)
        takeVideo();
    if (d.audio != nullptr && avcodec_send_packet(d.audio, nullptr) >= 0)
        takeAudio();
    // The container's duration: demuxed fragments carry no packet durations.
    if (videoIndex >= 0) {
        const AVStream* s = d.format->streams[videoIndex];
        if (s->duration != AV_NOPTS_VALUE)
            probe.videoDuration = static_cast<double>(s->duration) * av_q2d(s->time_base);
        else if (!probe.frameTimes.empty())
            probe.videoDuration = videoEnd - probe.frameTimes.front();
    }
    probe.audioDuration = audioStarted ? audioEnd - probe.audioStart : 0;
    return probe;
}
