#pragma once

#include "Platform/Media/AudioBuffer.h"
#include "Platform/MovieWriter/Mp4Output.h"

#include <QString>

#include <cstdint>
#include <vector>

struct SwrContext;
struct AVAudioFifo;

// Turns interleaved float buffers into the AAC packets of one movie track (FFmpeg's native
// encoder), resampling with libswresample. Keeps the track on the buffers' clock: a gap in
// the buffers' times becomes silence and an overlap is cut, so the track stays in sync with
// the video. Not thread-safe: the writer's worker drives it.
class AacEncoder {
public:
    struct Settings {
        int sampleRate = 0;
        int channels = 0;
        int bitRate = 0;
    };

    AacEncoder() = default;
    AacEncoder(const AacEncoder&) = delete;
    AacEncoder& operator=(const AacEncoder&) = delete;
    ~AacEncoder();

    bool open(const Settings& settings, bool globalHeader, QString& error);
    const AVCodecContext* context() const { return codec_; }
    void setStream(int index) { stream_ = index; }

    // Encodes a buffer whose first frame lies `time` after the session start; what lies
    // before the start is dropped.
    bool encode(const AudioBuffer& buffer, MediaTime time, Mp4Output& output, QString& error);
    // Encodes what is left and drains the encoder at the end of the movie.
    bool flush(Mp4Output& output, QString& error);

private:
    bool convert(const AudioBuffer& buffer, QString& error);
    bool pushSilence(std::int64_t count, QString& error);
    bool push(std::int64_t skip, QString& error);
    bool encodeFrames(bool all, Mp4Output& output, QString& error);
    bool drain(Mp4Output& output, QString& error);

    AVCodecContext* codec_ = nullptr;
    SwrContext* resampler_ = nullptr;
    int resamplerChannels_ = 0;
    int resamplerRate_ = 0;
    AVAudioFifo* fifo_ = nullptr;
    AVFrame* frame_ = nullptr;
    AVPacket* packet_ = nullptr;
    int stream_ = -1;
    // The converted samples of the current buffer, one vector per channel.
    std::vector<std::vector<float>> planes_;
    std::int64_t converted_ = 0;
    // The track time, in samples, of the next sample that goes into the FIFO.
    std::int64_t nextSample_ = -1;
};
