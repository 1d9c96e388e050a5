/*
 * Encodes ten flat grey frames with libx264 into an MP4 file, then opens that file afresh and
 * decodes it. Every frame has its own brightness, so the decoded averages reveal lost, repeated or
 * reordered frames. Two small structs own the FFmpeg objects of each direction and release them
 * when a failed assertion leaves the test early.
 */
#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

#include <cstdint>
#include <vector>

extern "C" {
#include <libavcodec/avcodec.h>
#include <libavformat/avformat.h>
#include <libavutil/opt.h>
}

namespace {

constexpr int width = 320;
constexpr int height = 240;
constexpr int frameCount = 10;

// Gives 16 for the first frame and 196 for the last. Neighbours lie 20 apart, far more than the
// tolerance of 3 used at the end, so one frame can't pass for another.
int lumaOfFrame(int index) {
    return 16 + index * 20;
}

struct Encoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVStream* stream = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();

    ~Encoder() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        // The free functions above accept null pointers, but closing the file reads format->pb and
        // so needs a context.
        if (format != nullptr) {
            avio_closep(&format->pb);
            avformat_free_context(format);
        }
    }

    // Passes one frame to the encoder and writes whatever packets are ready, which may be none
    // because the encoder can hold frames back. A null input starts the final drain.
    bool send(const AVFrame* input) {
        if (avcodec_send_frame(codec, input) < 0)
            return false;
        while (avcodec_receive_packet(codec, packet) == 0) {
            // Without a duration the MP4 edit list ends at the last frame's start, and
            // demuxers then discard that frame.
            if (packet->duration == 0)
                packet->duration = 1;
            // The encoder counts in 1/30 s, but the muxer may choose another unit when it writes
            // the header. With 1/15360, for instance, a timestamp of 1 becomes 512. The duration
            // is rescaled too, so it has to be filled in before this call.
            av_packet_rescale_ts(packet, codec->time_base, stream->time_base);
            packet->stream_index = stream->index;
            if (av_interleaved_write_frame(format, packet) < 0)
                return false;
        }
        return true;
    }
};

struct Decoder {
    AVFormatContext* format = nullptr;
    AVCodecContext* codec = nullptr;
    AVFrame* frame = av_frame_alloc();
    AVPacket* packet = av_packet_alloc();

    ~Decoder() {
        av_packet_free(&packet);
        av_frame_free(&frame);
        avcodec_free_context(&codec);
        avformat_close_input(&format);
    }
};

// Rows can be padded, so linesize is the step between them and only the first width bytes of each
// are summed.
double meanLuma(const AVFrame* frame) {
    std::int64_t sum = 0;
    for (int y = 0; y < frame->height; ++y)
        for (int x = 0; x < frame->width; ++x)
            sum += frame->data[0][y * frame->linesize[0] + x];
    return static_cast<double>(sum) / (frame->width * frame->height);
}

void receiveFrames(Decoder& decoder, std::vector<double>& lumas) {
    while (avcodec_receive_frame(decoder.codec, decoder.frame) == 0)
        lumas.push_back(meanLuma(decoder.frame));
}

} // namespace

// Proves the FFmpeg libraries and libx264: frames go into an MP4 and come back out.
TEST(H264RoundTrip, TenFramesEncodeIntoMp4AndDecodeBack) {
    const QByteArray path = QFile::encodeName(QDir::tempPath() + QStringLiteral("/round.mp4"));
    {
        // The block ends the encoder's life, and with it closes the file, before the decoder opens
        // the same path.
        Encoder enc;
        ASSERT_GE(avformat_alloc_output_context2(&enc.format, nullptr, "mp4", path.constData()), 0);
        const AVCodec* x264 = avcodec_find_encoder_by_name("libx264");
        ASSERT_NE(x264, nullptr);
        enc.stream = avformat_new_stream(enc.format, nullptr);
        enc.codec = avcodec_alloc_context3(x264);
        enc.codec->width = width;
        enc.codec->height = height;
        enc.codec->pix_fmt = AV_PIX_FMT_YUV420P;
        enc.codec->time_base = AVRational{1, 30};
        enc.codec->framerate = AVRational{30, 1};
        // MP4 keeps the codec's parameter sets in its header rather than in the stream. The flag
        // has to be set before the codec is opened.
        if ((enc.format->oformat->flags & AVFMT_GLOBALHEADER) != 0)
            enc.codec->flags |= AV_CODEC_FLAG_GLOBAL_HEADER;
        av_opt_set(enc.codec->priv_data, "preset", "ultrafast", 0);
        ASSERT_EQ(avcodec_open2(enc.codec, x264, nullptr), 0);
        // Has to follow the opening, which is what produces the header data copied here.
        ASSERT_GE(avcodec_parameters_from_context(enc.stream->codecpar, enc.codec), 0);
        enc.stream->time_base = enc.codec->time_base;
        ASSERT_GE(avio_open(&enc.format->pb, path.constData(), AVIO_FLAG_WRITE), 0);
        ASSERT_GE(avformat_write_header(enc.format, nullptr), 0);

        enc.frame->format = AV_PIX_FMT_YUV420P;
        enc.frame->width = width;
        enc.frame->height = height;
        ASSERT_GE(av_frame_get_buffer(enc.frame, 0), 0);
        for (int i = 0; i < frameCount; ++i) {
            // The encoder may still refer to the previous picture's buffer. This call gives the
            // frame a buffer of its own in that case, so drawing can't alter a queued picture.
            ASSERT_GE(av_frame_make_writable(enc.frame), 0);
            for (int y = 0; y < height; ++y)
                std::fill_n(enc.frame->data[0] + y * enc.frame->linesize[0], width,
                            static_cast<std::uint8_t>(lumaOfFrame(i)));
            // In this pixel format both chroma planes have half the width and height, and 128 is
            // the neutral value that leaves the picture grey.
            for (int plane = 1; plane <= 2; ++plane)
                for (int y = 0; y < height / 2; ++y)
                    std::fill_n(enc.frame->data[plane] + y * enc.frame->linesize[plane], width / 2,
                                std::uint8_t{128});
            enc.frame->pts = i;
            ASSERT_TRUE(enc.send(enc.frame));
        }
        // Drains the held packets, which must be written before the trailer completes the file.
        ASSERT_TRUE(enc.send(nullptr));
        ASSERT_GE(av_write_trailer(enc.format), 0);
    }

    Decoder dec;
    ASSERT_EQ(avformat_open_input(&dec.format, path.constData(), nullptr, nullptr), 0);
    ASSERT_GE(avformat_find_stream_info(dec.format, nullptr), 0);
    const AVCodec* h264 = nullptr;
    const int index = av_find_best_stream(dec.format, AVMEDIA_TYPE_VIDEO, -1, -1, &h264, 0);
    ASSERT_GE(index, 0);
    const AVCodecParameters* params = dec.format->streams[index]->codecpar;
    EXPECT_EQ(params->codec_id, AV_CODEC_ID_H264);
    EXPECT_EQ(params->width, width);
    EXPECT_EQ(params->height, height);

    dec.codec = avcodec_alloc_context3(h264);
    ASSERT_GE(avcodec_parameters_to_context(dec.codec, params), 0);
    ASSERT_EQ(avcodec_open2(dec.codec, h264, nullptr), 0);
    std::vector<double> lumas;
    while (av_read_frame(dec.format, dec.packet) >= 0) {
        if (dec.packet->stream_index == index) {
            ASSERT_GE(avcodec_send_packet(dec.codec, dec.packet), 0);
            receiveFrames(dec, lumas);
        }
        av_packet_unref(dec.packet);
    }
    // A null packet makes the decoder hand out the frames it still holds; without it the last ones
    // could be missing.
    ASSERT_GE(avcodec_send_packet(dec.codec, nullptr), 0);
    receiveFrames(dec, lumas);

    // Guards the indexing in the loop below.
    ASSERT_EQ(lumas.size(), static_cast<size_t>(frameCount));
    for (int i = 0; i < frameCount; ++i)
        EXPECT_NEAR(lumas[i], lumaOfFrame(i), 3.0) << "frame " << i;
}
