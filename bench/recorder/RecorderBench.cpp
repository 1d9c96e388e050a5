// Records the X display at WIDTHxHEIGHT and FPS for SECONDS through the recording service,
// then prints the frames it expected, wrote and dropped as key=value lines.
//
//   recorder_bench SECONDS WIDTH HEIGHT FPS

#include "Models/RecordingConfiguration.h"
#include "Platform/ScreenCapture/X11CaptureBackend.h"
#include "Services/Recording/RecordingService.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimer>

#include <cmath>
#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: recorder_bench SECONDS WIDTH HEIGHT FPS\n");
        return 2;
    }
    const double seconds = std::atof(argv[1]);
    const int width = std::atoi(argv[2]);
    const int height = std::atoi(argv[3]);
    const int fps = std::atoi(argv[4]);
    std::shared_ptr<ScreenCaptureBackend> backend = X11CaptureBackend::open();
    if (!backend) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    RecordingService service(backend);
    RecordingConfiguration config;
    // The first display is used, so first() needs the backend to report at least one.
    config.source = RecordingSource::fullScreen(backend->displays().first().displayID);
    config.resolution = QSizeF(width, height);
    config.frameRate = fps;
    config.showCursor = true;

    QElapsedTimer clock;
    int status = 0;
    // The callbacks capture locals of main by reference. That holds because main stays in
    // app.exec() until one of them calls exit().
    service.startRecording(config, &app, [&](std::exception_ptr error) {
        if (error) {
            std::fprintf(stderr, "the recording did not start\n");
            app.exit(3);
            return;
        }
        // Timing begins once the service reports a successful start, so setup time does not raise
        // the number of frames expected.
        clock.start();
        QTimer::singleShot(int(seconds * 1000), &app, [&] {
            // Counts and elapsed time are read together before stopping. Reading the clock after
            // stopRecording() would add the time spent closing the movie and make frames look
            // dropped.
            const auto counts = service.streamDelegate()->counts();
            const double recorded = clock.nsecsElapsed() / 1e9;
            const QUrl url = service.stopRecording();
            // The expectation uses the measured time, because the timer can fire late: 10.02 s at
            // 60 frames a second is 601.2, rounded to 601.
            const long expected = std::lround(recorded * fps);
            std::printf("recorded_s=%.3f\n", recorded);
            std::printf("frames_expected=%ld\n", expected);
            std::printf("frames_written=%d\n", counts.appendedVideo);
            std::printf("writer_refused=%d\n", counts.droppedVideo);
            // With 601 expected and 598 written this prints 3. The writer can also be a frame
            // ahead of the rounded expectation, and the clamp then prints 0 instead of a negative
            // number.
            std::printf("dropped=%ld\n", std::max(0L, expected - counts.appendedVideo));
            std::printf("movie=%s\n", qPrintable(url.toLocalFile()));
            std::fflush(stdout);
            app.exit(status);
        });
    });
    return app.exec();
}
