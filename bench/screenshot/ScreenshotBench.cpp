// Times our full-screen grab and capture save against Qt's, on the running X server.
//   screenshot_bench grab ROUNDS           grab_ms, qt_grab_ms, memcpy_ms
//   screenshot_bench save ROUNDS OUT_DIR   save_ms, qt_save_ms, file sizes; writes both PNGs
//   screenshot_bench levels OUT_DIR        time and size of each compression level
//   screenshot_bench show PICTURE          covers the screen with PICTURE until killed
#include "Platform/ScreenCapture/PngEncoder.h"
#include "Services/Capture/CaptureService.h"
#include "Services/Storage/StorageService.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPixmap>
#include <QRasterWindow>
#include <QScreen>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

// Runs the work once per round under its own timer and returns the middle time, so one slow round
// has little effect. rounds must be at least 1; an even number gives the upper of the two middle
// values.
double medianMs(int rounds, const std::function<void()>& work) {
    std::vector<double> times;
    for (int i = 0; i < rounds; ++i) {
        QElapsedTimer timer;
        timer.start();
        work();
        times.push_back(double(timer.nsecsElapsed()) / 1e6);
    }
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

void print(const char* key, double value) {
    std::printf("%s=%.2f\n", key, value);
}

class PictureWindow : public QRasterWindow {
public:
    explicit PictureWindow(const QImage& picture)
        : m_picture(picture) {
        // Bypassing the window manager keeps it from adding a frame or moving the window, so the
        // picture lies exactly over the primary screen's area.
        setFlags(Qt::Window | Qt::FramelessWindowHint | Qt::X11BypassWindowManagerHint);
        setGeometry(QGuiApplication::primaryScreen()->geometry());
    }

protected:
    void paintEvent(QPaintEvent*) override {
        QPainter painter(this);
        painter.drawImage(QPoint(0, 0), m_picture);
        // Later repaints must not print again, so the line appears once, at the first paint. The
        // flush matters when the output goes to a pipe, where the text would otherwise sit in the
        // buffer while the window stays open.
        if (!m_announced) {
            m_announced = true;
            std::printf("ready\n");
            std::fflush(stdout);
        }
    }

private:
    QImage m_picture;
    bool m_announced = false;
};

} // namespace

int main(int argc, char** argv) {
    QGuiApplication app(argc, argv);
    const QString mode = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    if (mode == QLatin1String("show") && argc > 2) {
        PictureWindow window(QImage(QString::fromLocal8Bit(argv[2])));
        window.show();
        return app.exec();
    }
    // Text that is not a number makes atoi return 0, which is raised to 1 so that the median has a
    // value. The levels mode ignores this and uses three rounds.
    const int rounds = argc > 2 ? std::max(1, atoi(argv[2])) : 9;
    CaptureService& service = CaptureService::shared();
    // One grab is taken up front and shared, so both savers and all compression levels work on the
    // same pixels.
    const QImage screen = service.captureFullScreen();
    if (screen.isNull())
        return 1;

    if (mode == QLatin1String("grab")) {
        print("grab_ms", medianMs(rounds, [&] { (void)service.captureFullScreen(); }));
        // Window 0 means the whole screen. toImage() is included so that both grabs end with
        // pixels in a QImage.
        print("qt_grab_ms", medianMs(rounds, [&] {
                  (void)QGuiApplication::primaryScreen()->grabWindow(0).toImage();
              }));
        const size_t bytes = size_t(screen.sizeInBytes());
        // Filling the buffer touches its memory before the clock runs, so the first copy does not
        // pay for mapping the pages.
        std::vector<unsigned char> target(bytes, 1);
        print("memcpy_ms", medianMs(rounds, [&] {
                  std::memcpy(target.data(), screen.constBits(), bytes);
                  // The empty assembly statement tells the compiler that the copied memory may be
                  // read. Without it the copy could be removed, as nothing uses the result.
                  asm volatile("" : : "r"(target.data()) : "memory");
              }));
        return 0;
    }

    const QString out = argc > 3 ? QString::fromLocal8Bit(argv[3]) : QDir::tempPath();
    if (mode == QLatin1String("save")) {
        StorageService storage(out + QStringLiteral("/Captures"),
                               out + QStringLiteral("/Thumbnails"));
        CaptureItem last;
        print("save_ms",
              medianMs(rounds, [&] { last = storage.save(screen, CaptureType::screenshot); }));
        const QString qtFile = out + QStringLiteral("/qt.png");
        // Qt's save gets a third of the rounds, but at least one: 9 gives 3, and 2 gives 1.
        print("qt_save_ms", medianMs(std::max(1, rounds / 3), [&] { screen.save(qtFile, "PNG"); }));
        // QFile::copy does not overwrite, so a file left by an earlier run has to go first or the
        // old picture would stay.
        QFile::remove(out + QStringLiteral("/ours.png"));
        QFile::copy(last.fileURL.toLocalFile(), out + QStringLiteral("/ours.png"));
        print("size_mb", double(QFileInfo(last.fileURL.toLocalFile()).size()) / 1e6);
        print("qt_size_mb", double(QFileInfo(qtFile).size()) / 1e6);
        // The saved file is read back through Qt and compared with the grab. Converting both to
        // RGB32 leaves out differences of pixel format and alpha, so only the colours decide. A
        // mismatch also makes the program exit with 1.
        const bool same =
            QImage(last.fileURL.toLocalFile()).convertToFormat(QImage::Format_RGB32) ==
            screen.convertToFormat(QImage::Format_RGB32);
        std::printf("qt_decodes_same=%s\n", same ? "yes" : "no");
        return same ? 0 : 1;
    }

    if (mode == QLatin1String("levels")) {
        for (int level = 1; level <= 9; ++level) {
            QByteArray png;
            // png keeps the result of the last round, whose size is printed in millions of bytes.
            const double ms = medianMs(3, [&] { png = PngEncoder::encode(screen, level); });
            std::printf("level%d_ms=%.2f level%d_mb=%.3f\n", level, ms, level, png.size() / 1e6);
        }
        return 0;
    }
    std::fprintf(stderr, "usage: screenshot_bench grab|save|levels [rounds] [dir]\n");
    return 2;
}
