/*
 * Checks that FFmpegMediaAsset reads a movie's duration and the frame shown at a given time,
 * upright and scaled to fit a box. The movies are made on the spot with MovieWriter, so the
 * expected gray or colour of a pixel follows from the time or position asked for. Rotated movies
 * come from copying the packets of a plain one into a new file with a display matrix. A text file
 * and a missing path cover the failures, which must give empty results.
 */
#include "Platform/MediaAsset/FFmpegMediaAsset.h"
#include "TestMovie.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

extern "C" {
#include <libavformat/avformat.h>
#include <libavutil/display.h>
}

namespace {

QString tempFile(const char* name) {
    return QDir::tempPath() + QLatin1Char('/') + QString::fromLatin1(name);
}

// Frame i shows gray 10 * (i / 10): one level per second at 10 frames a second.
QString writeStepMovie() {
    const QString path = tempFile("steps.mp4");
    TestMovie movie;
    movie.size = QSize(160, 90);
    movie.frameRate = 10;
    movie.frameCount = 50;
    // The integer division holds each level for ten frames: frames 0 to 9 are 0, 10 to 19 are 40,
    // and 40 to 49 are 160. Steps of 40 stay well apart under the tolerance of 6 used below.
    movie.gray = [](int i) { return 40 * (i / 10); };
    const QString error = writeMovie(path, movie);
    // An empty path tells the caller that writing failed, and the tests assert on it.
    return error.isEmpty() ? path : QString();
}

// Copies `source` into `target` with a display matrix made by av_display_rotation_set,
// as phones and screen recorders mark rotated movies.
bool remuxWithRotation(const QString& source, const QString& target, double degrees) {
    // Both contexts start as null so that the cleanup at the end works wherever the chain of steps
    // stopped.
    AVFormatContext* in = nullptr;
    AVFormatContext* out = nullptr;
    const QByteArray inName = QFile::encodeName(source);
    const QByteArray outName = QFile::encodeName(target);
    bool ok = avformat_open_input(&in, inName.constData(), nullptr, nullptr) >= 0 &&
              avformat_find_stream_info(in, nullptr) >= 0 &&
              avformat_alloc_output_context2(&out, nullptr, "mp4", outName.constData()) >= 0;
    for (unsigned i = 0; ok && i < in->nb_streams; ++i) {
        AVStream* s = avformat_new_stream(out, nullptr);
        ok = s != nullptr && avcodec_parameters_copy(s->codecpar, in->streams[i]->codecpar) >= 0;
        if (!ok)
            break;
        // A zero tag lets the muxer choose the one that fits its own container.
        s->codecpar->codec_tag = 0;
        // This is only a request: avformat_write_header may choose another time base, which is why
        // the packets are rescaled below with the value the stream has by then.
        s->time_base = in->streams[i]->time_base;
        if (in->streams[i]->codecpar->codec_type == AVMEDIA_TYPE_VIDEO) {
            // The matrix is 3 by 3 and belongs to the stream, which frees it. It must be in place
            // before the header is written.
            auto* matrix = reinterpret_cast<int32_t*>(
                av_stream_new_side_data(s, AV_PKT_DATA_DISPLAYMATRIX, 9 * sizeof(int32_t)));
            ok = matrix != nullptr;
            if (ok)
                av_display_rotation_set(matrix, degrees);
        }
    }
    ok = ok && avio_open(&out->pb, outName.constData(), AVIO_FLAG_WRITE) >= 0 &&
         avformat_write_header(out, nullptr) >= 0;
    AVPacket* packet = av_packet_alloc();
    // The packets are copied without decoding, so the pixels stay unrotated and only the matrix
    // tells how to show them.
    while (ok && av_read_frame(in, packet) >= 0) {
        av_packet_rescale_ts(packet, in->streams[packet->stream_index]->time_base,
                             out->streams[packet->stream_index]->time_base);
        ok = av_interleaved_write_frame(out, packet) >= 0;
        // av_interleaved_write_frame takes over the packet's reference and leaves it blank, so
        // this has nothing left to release after a write.
        av_packet_unref(packet);
    }
    av_packet_free(&packet);
    // The trailer completes the mp4 index, without which the copy could not be read.
    ok = ok && av_write_trailer(out) >= 0;
    if (out != nullptr) {
        // Does nothing when the file was never opened, since pb is then still null.
        avio_closep(&out->pb);
        avformat_free_context(out);
    }
    avformat_close_input(&in);
    return ok;
}

// A movie whose left half is white and right half black.
QString writeHalfMovie() {
    const QString path = tempFile("halves.mp4");
    MovieWriter writer(path, {QSize(64, 32), 1'000'000, 10});
    if (!writer.startWriting())
        return {};
    // Frames are accepted only between startSession and finish, and their times count from the
    // session start given here.
    writer.startSession(MediaTime(0));
    QImage image(64, 32, QImage::Format_RGB32);
    image.fill(Qt::black);
    // Only columns 0 to 31 of 64 turn white; the rest keeps the black fill.
    for (int y = 0; y < 32; ++y)
        for (int x = 0; x < 32; ++x)
            image.setPixel(x, y, qRgb(255, 255, 255));
    for (int i = 0; i < 5; ++i)
        writer.appendVideo({image, MediaTime(i * 100'000)});
    return writer.finish() ? path : QString();
}

struct FrameCase {
    const char* name;
    double seconds;
    int gray;
};

void PrintTo(const FrameCase& c, std::ostream* os) {
    *os << c.name;
}

class MediaAssetFrames : public ::testing::TestWithParam<FrameCase> {};

struct RotationCase {
    const char* name;
    double counterclockwise;
    // The size expected after rotation: a quarter turn swaps 64x32 to 32x64.
    QSize size;
    // Where the white half of the frame ends up.
    QPoint white;
    QPoint black;
};

void PrintTo(const RotationCase& c, std::ostream* os) {
    *os << c.name;
}

class MediaAssetRotation : public ::testing::TestWithParam<RotationCase> {};

} // namespace

TEST(MediaAsset, ReadsTheDurationOfOurMovies) {
    const QString path = writeStepMovie();
    ASSERT_FALSE(path.isEmpty());
    FFmpegMediaAsset asset(path);
    EXPECT_EQ(asset.path(), path);
    const std::optional<double> duration = asset.loadDuration();
    ASSERT_TRUE(duration.has_value());
    // 50 frames at 10 per second last 5 seconds only if the last frame's own tenth is counted.
    EXPECT_NEAR(*duration, 5.0, 1e-3);
}

TEST_P(MediaAssetFrames, GivesTheFrameShownAtATime) {
    const QString path = writeStepMovie();
    ASSERT_FALSE(path.isEmpty());
    FFmpegMediaAsset asset(path);
    const std::optional<QImage> image = asset.frameImage(GetParam().seconds, QSize(120, 68));
    ASSERT_TRUE(image.has_value());
    // At a width of 120, a 160x90 picture is 67.5 rows high, and 68 is expected.
    EXPECT_EQ(image->size(), QSize(120, 68));
    EXPECT_NEAR(qGray(image->pixel(60, 34)), GetParam().gray, 6);
}

// At 0.95 s frame 9 is still showing, so the level is 0, while 2.5 s falls on frame 25 and gives
// 40 * 2 = 80. Times outside the movie are clamped to the first or last frame.
INSTANTIATE_TEST_SUITE_P(
    Times, MediaAssetFrames,
    ::testing::Values(FrameCase{"start", 0, 0}, FrameCase{"justBeforeASecond", 0.95, 0},
                      FrameCase{"onASecond", 1.0, 40}, FrameCase{"middle", 2.5, 80},
                      FrameCase{"lastFrame", 4.9, 160}, FrameCase{"pastTheEnd", 60, 160},
                      FrameCase{"beforeTheStart", -2, 0}),
    [](const auto& info) { return std::string(info.param.name); });

TEST_P(MediaAssetRotation, AppliesTheMoviesRotation) {
    const RotationCase& c = GetParam();
    const QString plain = writeHalfMovie();
    ASSERT_FALSE(plain.isEmpty());
    const QString rotated = tempFile("rotated.mp4");
    ASSERT_TRUE(remuxWithRotation(plain, rotated, c.counterclockwise));
    FFmpegMediaAsset asset(rotated);
    // The box of 64x64 holds the picture in either orientation without scaling, so the sample
    // points can be given in movie pixels.
    const std::optional<QImage> image = asset.frameImage(0, QSize(64, 64));
    ASSERT_TRUE(image.has_value());
    EXPECT_EQ(image->size(), c.size);
    EXPECT_GT(qGray(image->pixel(c.white)), 200);
    EXPECT_LT(qGray(image->pixel(c.black)), 50);
}

INSTANTIATE_TEST_SUITE_P(
    Angles, MediaAssetRotation,
    ::testing::Values(RotationCase{"none", 0, {64, 32}, {8, 16}, {56, 16}},
                      // Shown upright the way ffmpeg's own autorotation shows them.
                      RotationCase{"matrixAt90", 90, {32, 64}, {16, 8}, {16, 56}},
                      RotationCase{"matrixAtMinus90", -90, {32, 64}, {16, 56}, {16, 8}},
                      RotationCase{"half", 180, {64, 32}, {56, 16}, {8, 16}}),
    [](const auto& info) { return std::string(info.param.name); });

TEST(MediaAsset, AFileThatIsNotAMovieHasNoDurationAndNoFrames) {
    const QString path = tempFile("text.mp4");
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("plain text, not a movie");
    // Closing flushes the text, so the asset finds the full content on disk.
    file.close();
    for (const QString& p : {path, tempFile("missing.mp4")}) {
        FFmpegMediaAsset asset(p);
        EXPECT_FALSE(asset.loadDuration().has_value());
        EXPECT_FALSE(asset.frameImage(0, QSize(120, 68)).has_value());
    }
}
