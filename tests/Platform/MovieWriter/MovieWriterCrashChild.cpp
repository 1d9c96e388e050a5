// Writes a movie in real time until it is killed: frames at 30 per second with audio, and a
// line "written <seconds>" on stdout after each frame, so the test knows how far it got.
#include "Platform/MovieWriter/MovieWriter.h"

#include <QImage>
#include <QString>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <thread>

int main(int argc, char** argv) {
    if (argc != 2) {
        std::fprintf(stderr, "usage: %s movie.mp4\n", argv[0]);
        return 2;
    }
    MovieWriter writer(QString::fromLocal8Bit(argv[1]), {QSize(320, 240), 8'000'000, 30},
                       MovieWriter::AudioSettings{});
    if (!writer.startWriting()) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorText()));
        return 1;
    }
    const MediaTime start = mediaClockNow();
    writer.startSession(start);
    MediaTime audioTime = start;
    for (int i = 0; i < 30 * 60; ++i) {
        const MediaTime time = start + MediaTime(std::int64_t{i} * 1'000'000 / 30);
        std::this_thread::sleep_until(std::chrono::steady_clock::time_point(time));
        while (audioTime < time && writer.isReadyForMoreAudio()) {
            AudioBuffer buffer;
            buffer.presentationTime = audioTime;
            buffer.samples.assign(480 * 2, 0.1f);
            writer.appendAudio(std::move(buffer));
            audioTime += MediaTime(10'000);
        }
        QImage image(320, 240, QImage::Format_RGB32);
        image.fill(qRgb(i % 256, 64, 64));
        if (writer.isReadyForMoreVideo())
            writer.appendVideo({image, time});
        std::printf("written %.3f\n", mediaSeconds(time - start));
        std::fflush(stdout);
    }
    writer.finish();
    return 0;
}
