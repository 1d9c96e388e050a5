// Records the X display until it is killed, printing the movie's path once recording runs.

#include "Models/RecordingConfiguration.h"
#include "Platform/ScreenCapture/X11CaptureBackend.h"
#include "Services/Recording/RecordingService.h"

#include <QCoreApplication>

#include <cstdio>

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    std::shared_ptr<ScreenCaptureBackend> backend = X11CaptureBackend::open();
    if (!backend) {
        std::fprintf(stderr, "no X display\n");
        return 2;
    }
    RecordingService service(backend);
    RecordingConfiguration config;
    config.source = RecordingSource::fullScreen(backend->displays().first().displayID);
    config.resolution = QSizeF(640, 360);
    config.frameRate = 30;
    // The callback uses service and app by reference; both live in main's frame, which lasts until
    // exec returns.
    service.startRecording(config, &app, [&](std::exception_ptr error) {
        if (error) {
            std::fprintf(stderr, "the recording did not start\n");
            app.exit(3);
            return;
        }
        std::printf("recording %s\n", qPrintable(service.outputURL().toLocalFile()));
        // Stdout to a pipe is buffered in full, so without the flush a reader might not see the
        // path before this process is killed, and a kill would lose it.
        std::fflush(stdout);
    });
    return app.exec();
}
