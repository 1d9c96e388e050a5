// movie_writer_bench frames.raw out.mp4 count     writes `count` distinct frames as raw BGRA
// movie_writer_bench --encode out.mp4 count [preset]   encodes them as fast as the writer takes
// movie_writer_bench --paced out.mp4 seconds [preset]  offers 60 frames a second, counts refusals
// movie_writer_bench --cpu-of key command...          runs a command, prints its processor time
#include "Platform/MovieWriter/MovieWriter.h"

#include <QFile>
#include <QImage>
#include <QPainter>
#include <QRandomGenerator>

#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstring>
#include <thread>
#include <vector>

namespace {

constexpr int width = 1920;
constexpr int height = 1080;
// At 1920 x 1080 and four bytes a pixel, 60 frames take about 498 MB, all held in memory at once.
// Raising this number raises that in proportion.
constexpr int distinctFrames = 60;

// Something like a busy desktop: a gradient, lines of "text", and a window of noise (a video
// playing) that moves across the screen.
std::vector<QImage> makeFrames() {
    QImage base(width, height, QImage::Format_RGB32);
    {
        // The inner block ends the painter before the base picture is copied for the frames below.
        QPainter p(&base);
        QLinearGradient gradient(0, 0, width, height);
        gradient.setColorAt(0, QColor(40, 70, 120));
        gradient.setColorAt(1, QColor(200, 160, 90));
        p.fillRect(base.rect(), gradient);
        p.fillRect(QRect(100, 100, 900, 800), Qt::white);
        // Fixed seeds here and for the noise give the same frames on every run, so timings of
        // different runs or encoders compare like with like.
        QRandomGenerator lines(7);
        for (int y = 120; y < 880; y += 18)
            for (int x = 120; x < 960; x += 9 + static_cast<int>(lines.bounded(30)))
                p.fillRect(QRect(x, y, 6 + static_cast<int>(lines.bounded(40)), 10),
                           QColor(30, 30, 30));
    }
    std::vector<QImage> frames;
    QRandomGenerator noise(11);
    for (int i = 0; i < distinctFrames; ++i) {
        // A deep copy is needed because the noise is written straight into the scan lines, and the
        // base must stay clean for the next frame.
        QImage frame = base.copy();
        // The window moves 7 pixels a frame and wraps: frame 42 starts at 1294 and frame 43 at
        // 1001. The start is at most 1299, so the last column written is 1898, still inside the
        // row of 1920.
        const int left = 1000 + (i * 7) % 300;
        for (int y = 300; y < 700; ++y) {
            auto* row = reinterpret_cast<quint32*>(frame.scanLine(y));
            for (int x = left; x < left + 600; ++x)
                row[x] = 0xff000000u | (noise.generate() & 0x3f3f3fu) | 0x406080u;
        }
        frames.push_back(frame);
    }
    return frames;
}

// Adds user and system time, for this process with RUSAGE_SELF or for finished children with
// RUSAGE_CHILDREN.
double cpuSeconds(int who) {
    rusage usage{};
    getrusage(who, &usage);
    return static_cast<double>(usage.ru_utime.tv_sec + usage.ru_stime.tv_sec) +
           static_cast<double>(usage.ru_utime.tv_usec + usage.ru_stime.tv_usec) / 1e6;
}

// Runs a command and prints the processor time it used, as `key`=seconds.
int cpuOf(const char* key, char** command) {
    const pid_t pid = fork();
    if (pid == 0) {
        execvp(command[0], command);
        // Reached only if execvp failed; 127 is the shell's usual code for a command that could
        // not be run. _exit skips the exit handlers and buffered output inherited from the parent,
        // which would otherwise run or print twice.
        _exit(127);
    }
    int status = 0;
    // The wait must come before the time is read, since RUSAGE_CHILDREN counts only children that
    // have been waited for. A command ended by a signal has no exit code and is reported as 1.
    waitpid(pid, &status, 0);
    std::printf("%s=%.3f\n", key, cpuSeconds(RUSAGE_CHILDREN));
    return WIFEXITED(status) ? WEXITSTATUS(status) : 1;
}

double secondsSince(std::chrono::steady_clock::time_point start) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
}

int writeRaw(const char* path, int count) {
    const std::vector<QImage> frames = makeFrames();
    QFile file(QString::fromLocal8Bit(path));
    if (!file.open(QIODevice::WriteOnly))
        return 1;
    for (int i = 0; i < count; ++i) {
        const QImage& f = frames[static_cast<std::size_t>(i % distinctFrames)];
        // A row is 1920 * 4 = 7680 bytes with no padding, so each frame is written as one run of
        // 8,294,400 bytes. On a little-endian machine RGB32 lies in memory as blue, green, red and
        // a filler byte.
        file.write(reinterpret_cast<const char*>(f.constBits()), f.sizeInBytes());
    }
    return 0;
}

int encode(const char* path, int count, const QString& preset) {
    const std::vector<QImage> frames = makeFrames();
    MovieWriter writer(QString::fromLocal8Bit(path), {QSize(width, height), 8'000'000, 60, preset});
    if (!writer.startWriting()) {
        std::fprintf(stderr, "%s\n", qPrintable(writer.errorText()));
        return 1;
    }
    writer.startSession(MediaTime(0));
    // The clocks start after the frames are drawn and the writer is open, and stop after finish(),
    // so frames still queued at the end of the loop are included in the result.
    const auto start = std::chrono::steady_clock::now();
    const double cpuAtStart = cpuSeconds(RUSAGE_SELF);
    for (int i = 0; i < count; ++i) {
        // Waiting for the writer means no frame is dropped, and the loop runs at the writer's own
        // speed. Sleeping between checks keeps the wait from adding much processor time to the
        // figure.
        while (!writer.isReadyForMoreVideo())
            std::this_thread::sleep_for(std::chrono::microseconds(200));
        // Multiplying before dividing keeps rounding from piling up: frames 1, 2 and 60 get 16666,
        // 33333 and exactly 1000000. In plain int the product would overflow from frame 2148 on.
        writer.appendVideo({frames[static_cast<std::size_t>(i % distinctFrames)],
                            MediaTime(std::int64_t{i} * 1'000'000 / 60)});
    }
    if (!writer.finish())
        return 1;
    const double wall = secondsSince(start);
    std::printf("lumeran_encode_s=%.3f\nlumeran_fps=%.1f\nlumeran_cpu_ms_per_frame=%.2f\n", wall,
                count / wall, (cpuSeconds(RUSAGE_SELF) - cpuAtStart) * 1000 / count);
    return 0;
}

int paced(const char* path, double seconds, const QString& preset) {
    const std::vector<QImage> frames = makeFrames();
    MovieWriter writer(QString::fromLocal8Bit(path), {QSize(width, height), 8'000'000, 60, preset});
    if (!writer.startWriting())
        return 1;
    const auto start = std::chrono::steady_clock::now();
    writer.startSession(MediaTime(0));
    const int count = static_cast<int>(seconds * 60);
    int refused = 0;
    for (int i = 0; i < count; ++i) {
        // Each deadline is counted from the start, not from the previous frame, so a late frame
        // does not push back the later ones.
        std::this_thread::sleep_until(start +
                                      std::chrono::microseconds(std::int64_t{i} * 1'000'000 / 60));
        // A frame is refused when the writer is not ready, in which case it is never offered, or
        // when the append itself fails. It is not tried again, as a live source could not wait
        // either.
        const bool ok = writer.isReadyForMoreVideo() &&
                        writer.appendVideo({frames[static_cast<std::size_t>(i % distinctFrames)],
                                            MediaTime(std::int64_t{i} * 1'000'000 / 60)});
        refused += ok ? 0 : 1;
    }
    if (!writer.finish())
        return 1;
    std::printf("paced_frames=%d\npaced_refused=%d\n", count, refused);
    return 0;
}

} // namespace

int main(int argc, char** argv) {
    // The fifth argument is used as a preset only by --encode and --paced. Under --cpu-of it
    // belongs to the command and this value goes unused.
    const QString preset = argc >= 5 ? QString::fromLatin1(argv[4]) : QStringLiteral("veryfast");
    if (argc >= 4 && std::strcmp(argv[1], "--encode") == 0)
        return encode(argv[2], std::atoi(argv[3]), preset);
    if (argc >= 4 && std::strcmp(argv[1], "--paced") == 0)
        return paced(argv[2], std::atof(argv[3]), preset);
    // argv ends with a null pointer, so argv + 3 is already the terminated list execvp needs.
    if (argc >= 4 && std::strcmp(argv[1], "--cpu-of") == 0)
        return cpuOf(argv[2], argv + 3);
    if (argc == 3)
        return writeRaw(argv[1], std::atoi(argv[2]));
    std::fprintf(stderr,
                 "usage: %s frames.raw count | --encode out.mp4 count | "
                 "--paced out.mp4 seconds\n",
                 argv[0]);
    return 2;
}
