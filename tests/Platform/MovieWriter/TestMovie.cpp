/*
 * Turns a TestMovie description into gray pictures and stereo tone buffers and feeds them to a
 * MovieWriter in time order. The path overload builds the writer and passes it to the other one,
 * which starts it, opens the session at the first frame's time, appends and finishes. Audio is
 * appended until it has caught up with the next frame, then the frame goes in, and the rest of the
 * audio follows the last frame. The first refused append ends the run with a message that names
 * its place.
 */
#include "TestMovie.h"

#include <chrono>
#include <cmath>
#include <thread>

VideoFrame grayFrame(QSize size, int gray, MediaTime time) {
    QImage image(size, QImage::Format_RGB32);
    image.fill(qRgb(gray, gray, gray));
    return VideoFrame{image, time};
}

// The tone is computed from the distance to the first frame, not from the start of the buffer, so
// buffers made one after another join without a jump. Audio ahead of the first frame gets negative
// seconds. Samples are interleaved: channel c of frame i lies at 2 * i + c.
AudioBuffer toneBuffer(const TestMovie& movie, MediaTime from, int frames) {
    AudioBuffer buffer;
    buffer.channels = 2;
    buffer.sampleRate = 48000;
    buffer.presentationTime = from;
    buffer.samples.resize(static_cast<std::size_t>(frames) * 2);
    const double start = mediaSeconds(from - movie.firstFrameTime);
    for (int i = 0; i < frames; ++i)
        for (int c = 0; c < 2; ++c)
            buffer.samples[static_cast<std::size_t>(i) * 2 + c] =
                movie.sample(start + static_cast<double>(i) / 48000, c);
    return buffer;
}

namespace {

// Sleeps 1 ms between tries, so a writer that stays busy is given up after 20 seconds or a little
// more. False means either that timeout or a refused append.
template <typename Ready, typename Append>
bool appendWhenReady(Ready ready, Append append) {
    for (int tries = 0; tries < 20000; ++tries) {
        if (ready())
            return append();
        std::this_thread::sleep_for(std::chrono::milliseconds(1));
    }
    return false;
}

// The span is half open. With the defaults, start -1 and length 0, no offset is both >= -1 and <
// -1, so there is no gap.
bool inGap(const TestMovie& movie, MediaTime time) {
    const MediaTime offset = time - movie.firstFrameTime;
    return offset >= movie.audioGapStart && offset < movie.audioGapStart + movie.audioGapLength;
}

} // namespace

QString writeMovie(MovieWriter& writer, const TestMovie& movie) {
    if (!writer.startWriting())
        return writer.errorText();
    writer.startSession(movie.firstFrameTime);
    constexpr int bufferFrames = 480;
    // 480 frames at 48000 Hz give exactly 10000 microseconds, so adding this up over a long movie
    // brings no rounding drift.
    const MediaTime bufferLength(bufferFrames * 1'000'000 / 48000);
    MediaTime audioTime = movie.firstFrameTime - movie.audioLead;
    const MediaTime end = movie.firstFrameTime +
                          MediaTime(std::int64_t{movie.frameCount} * 1'000'000 / movie.frameRate);
    for (int i = 0; i < movie.frameCount; ++i) {
        // Computed from the index rather than summed, so the truncation never builds up: at 30
        // frames per second the offsets are 33333, 66666 and then exactly 100000. The 64-bit
        // product matters because a 32-bit one would overflow from frame 2148 on.
        const MediaTime time =
            movie.firstFrameTime + MediaTime(std::int64_t{i} * 1'000'000 / movie.frameRate);
        // Audio up to this frame first, as a capture stream would interleave them.
        while (movie.audio && audioTime < time) {
            const AudioBuffer buffer = toneBuffer(movie, audioTime, bufferFrames);
            // A buffer in the gap is skipped while audioTime still moves on, so the sound after
            // the gap keeps its true times.
            if (!inGap(movie, audioTime) &&
                !appendWhenReady([&] { return writer.isReadyForMoreAudio(); },
                                 [&] { return writer.appendAudio(buffer); }))
                return QStringLiteral("audio at %1 s refused").arg(mediaSeconds(audioTime));
            audioTime += bufferLength;
        }
        const VideoFrame frame = grayFrame(movie.frameSize.isEmpty() ? movie.size : movie.frameSize,
                                           movie.gray(i), time);
        if (!appendWhenReady([&] { return writer.isReadyForMoreVideo(); },
                             [&] { return writer.appendVideo(frame); }))
            return QStringLiteral("frame %1 refused").arg(i);
    }
    while (movie.audio && audioTime < end) {
        const AudioBuffer buffer = toneBuffer(movie, audioTime, bufferFrames);
        if (!inGap(movie, audioTime) &&
            !appendWhenReady([&] { return writer.isReadyForMoreAudio(); },
                             [&] { return writer.appendAudio(buffer); }))
            return QStringLiteral("audio at %1 s refused").arg(mediaSeconds(audioTime));
        audioTime += bufferLength;
    }
    // The fallback text keeps a failed finish without an error text from looking like success,
    // which is the empty string.
    if (!writer.finish())
        return writer.errorText().isEmpty() ? QStringLiteral("not completed") : writer.errorText();
    return {};
}

QString writeMovie(const QString& path, const TestMovie& movie) {
    // This rate only reaches the writer's settings; the frame times still follow frameRate, so the
    // two can differ on purpose.
    const int nominal = movie.writerFrameRate > 0 ? movie.writerFrameRate : movie.frameRate;
    MovieWriter writer(path, {movie.size, 8'000'000, nominal},
                       movie.audio
                           ? std::optional<MovieWriter::AudioSettings>(MovieWriter::AudioSettings{})
                           : std::nullopt);
    return writeMovie(writer, movie);
}
