/*
 * Runs one screen capture on its own thread: startCapture spawns run, which starts the audio,
 * grabs a first frame, reports through the completion and then loops on a steady tick. On a tick,
 * currentArea works out which root pixels to take, and grab reads them, draws the cursor and
 * scales the result for the outputs. Outputs have to be added before the start, and m_mutex guards
 * both lists because audio arrives through a callback of its own. An error in the loop ends the
 * stream through stopWith, but the thread is joined only by stopCapture.
 */
#include "Platform/ScreenCapture/X11CaptureStream.h"

#include "Platform/AudioCapture/AudioCapture.h"
#include "Platform/ScreenCapture/ScreenCaptureError.h"
#include "Platform/ScreenCapture/SharedMemoryPool.h"
#include "Platform/ScreenCapture/X11CaptureBackend.h"
#include "Platform/ScreenCapture/X11Cursor.h"

#include <xcb/shm.h>
#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

namespace {

// Enough for the writer's queue and the frames on their way to it; beyond that a frame is
// skipped rather than more memory taken.
constexpr int poolLimit = 16;
// How often the stream checks that its display is still connected.
constexpr MediaTime displayCheckInterval = std::chrono::seconds(1);
// The longest single sleep, so a stop never waits long for the thread.
constexpr MediaTime longestSleep = std::chrono::milliseconds(20);

// xcb hands out replies allocated with malloc, so they are freed with free, not delete. A null
// reply is fine here: the pointer is then simply empty.
template <typename T>
std::unique_ptr<T, decltype(&std::free)> reply(T* raw) {
    return std::unique_ptr<T, decltype(&std::free)>(raw, &std::free);
}

} // namespace

// The pool takes its connection from m_x, since the parameter has been moved from by then; this
// relies on m_x being declared before m_pool.
X11CaptureStream::X11CaptureStream(std::unique_ptr<X11CaptureBackend> connection,
                                   ContentFilter filter, StreamConfiguration configuration,
                                   std::unique_ptr<AudioCapture> audio)
    : m_x(std::move(connection))
    , m_audio(std::move(audio))
    , m_filter(std::move(filter))
    , m_configuration(std::move(configuration))
    , m_pool(std::make_shared<SharedMemoryPool>(m_x->connection(), poolLimit)) {}

// The thread and the audio callback both use this object, and destroying a std::thread that is
// still joinable would terminate the program.
X11CaptureStream::~X11CaptureStream() {
    stopCapture();
}

// Outputs are kept as plain pointers and not owned, so they must stay alive until stopCapture has
// returned.
void X11CaptureStream::addOutput(CaptureStreamOutput* output, StreamOutputType type) {
    if (type == StreamOutputType::audio && !m_audio)
        throw ScreenCaptureError(QStringLiteral("This stream was made without system audio"));
    if (m_thread.joinable())
        throw ScreenCaptureError(QStringLiteral("The stream has started already"));
    std::lock_guard lock(m_mutex);
    (type == StreamOutputType::audio ? m_audioOutputs : m_outputs).append(output);
}

// A refusal is reported at once on the caller's thread; otherwise the completion runs on the
// stream's thread. A stream that ended by itself still counts as started until stopCapture has
// joined its thread.
void X11CaptureStream::startCapture(std::function<void(const QString& error)> completion) {
    if (m_thread.joinable()) {
        completion(QStringLiteral("The stream has started already"));
        return;
    }
    if (m_configuration.size.width() < 1 || m_configuration.size.height() < 1) {
        completion(QStringLiteral("The stream's frame size is empty"));
        return;
    }
    // Set before the thread exists, not inside run, so that a stop arriving right after the start
    // is not overwritten.
    m_running = true;
    m_thread = std::thread(
        [this, completion = std::move(completion)]() mutable { run(std::move(completion)); });
}

// Must be called from another thread than the stream's, because it joins it. The outputs are
// forgotten, so they have to be added again before another start.
void X11CaptureStream::stopCapture() {
    m_running = false;
    if (m_thread.joinable())
        m_thread.join();
    // Only after the join, as run may still be starting the audio until then.
    if (m_audio)
        m_audio->stop();
    // Taking the lock waits for a delivery in progress; an audio buffer that comes later finds an
    // empty list.
    std::lock_guard lock(m_mutex);
    m_outputs.clear();
    m_audioOutputs.clear();
}

// Without an audio capture or anyone listening to it there is nothing to start, which counts as
// success. On failure the message has a fixed beginning, so `error` is never left empty and run
// can test that alone.
bool X11CaptureStream::startAudio(QString& error) {
    {
        std::lock_guard lock(m_mutex);
        if (!m_audio || m_audioOutputs.isEmpty())
            return true;
    }
    // Started with the lock released, because the callback takes the same mutex.
    const bool started = m_audio->start([this](AudioBuffer buffer) {
        std::lock_guard lock(m_mutex);
        for (CaptureStreamOutput* output : m_audioOutputs)
            output->didOutputAudio(buffer);
    });
    if (!started)
        error = QStringLiteral("The system audio cannot be recorded: %1").arg(m_audio->errorText());
    return started;
}

void X11CaptureStream::run(std::function<void(const QString&)> completion) {
    QString error;
    // Sound first, so that it already runs when the first frame starts the movie.
    startAudio(error);
    QRect area;
    VideoFrame frame;
    if (error.isEmpty())
        area = currentArea(error);
    if (error.isEmpty())
        frame = grab(area, error);
    if (error.isEmpty() && frame.image.isNull())
        error = QStringLiteral("No buffer for the first frame");
    // One exit for every failure of the start-up: the completion gets the error and didStop is not
    // sent.
    if (!error.isEmpty()) {
        if (m_audio)
            m_audio->stop();
        m_running = false;
        completion(error);
        return;
    }
    // Success is reported before the first frame goes out, though audio buffers may already have
    // reached their outputs.
    completion(QString());

    // At least one unit of time, since the interval is a divisor further down.
    const MediaTime interval = std::max(m_configuration.minimumFrameInterval, MediaTime(1));
    MediaTime next = frame.presentationTime + interval;
    MediaTime lastDisplayCheck = frame.presentationTime;
    {
        std::lock_guard lock(m_mutex);
        for (CaptureStreamOutput* output : m_outputs)
            output->didOutputVideo(frame);
    }
    while (m_running) {
        // Long waits are slept in slices of at most 20 ms, with m_running read again between them.
        // A 100 ms wait therefore takes at least five sleeps.
        const MediaTime wait = next - mediaClockNow();
        if (wait > MediaTime(0)) {
            std::this_thread::sleep_for(std::min(wait, longestSleep));
            continue;
        }
        const MediaTime now = mediaClockNow();
        if (m_filter.display && now - lastDisplayCheck >= displayCheckInterval) {
            lastDisplayCheck = now;
            if (!displayStillThere()) {
                stopWith(QStringLiteral("The display is no longer connected"));
                return;
            }
        }
        // Worked out anew for each frame, so a window that moves or changes size is followed.
        area = currentArea(error);
        if (error.isEmpty())
            frame = grab(area, error);
        if (!error.isEmpty()) {
            stopWith(error);
            return;
        }
        // A grab that began just after its tick is stamped with the tick, so frame times keep
        // exact multiples of the interval however the thread's wake-ups jitter; a late one
        // keeps its own time and the ticks move on from it.
        if (frame.presentationTime - next < interval / 2)
            frame.presentationTime = next;
        else
            next = frame.presentationTime;
        // No image and no error means that the pool had no free segment: the tick is counted as
        // skipped and the stream goes on.
        if (frame.image.isNull()) {
            ++m_skipped;
        } else {
            std::lock_guard lock(m_mutex);
            for (CaptureStreamOutput* output : m_outputs)
                output->didOutputVideo(frame);
        }
        // Lets go of the image before the next sleep, so that this thread does not keep its buffer
        // busy.
        frame = {};
        next += interval;
        const MediaTime after = mediaClockNow();
        if (next <= after) {
            // Late: skip the ticks that passed instead of grabbing them back to back.
            const auto missed = (after - next) / interval + 1;
            // With ticks 16 ms apart, next at 116 and the clock at 150, missed is 34 / 16 + 1 = 3
            // and next becomes 164, the first tick after now.
            m_skipped += int(missed);
            next += missed * interval;
        }
    }
}

QRect X11CaptureStream::currentArea(QString& error) {
    xcb_connection_t* connection = m_x->connection();
    QRectF area;
    if (m_filter.window) {
        const xcb_window_t window = m_filter.window->windowID;
        auto geometry = reply(
            xcb_get_geometry_reply(connection, xcb_get_geometry(connection, window), nullptr));
        // The window's own position is relative to its parent, which may be a window manager's
        // frame, so its corner is translated to root coordinates.
        auto position = reply(xcb_translate_coordinates_reply(
            connection, xcb_translate_coordinates(connection, window, m_x->rootWindow(), 0, 0),
            nullptr));
        if (!geometry || !position) {
            error = QStringLiteral("The window was closed");
            return {};
        }
        area = QRectF(position->dst_x, position->dst_y, geometry->width, geometry->height);
    } else if (m_filter.display) {
        const ShareableDisplay& display = *m_filter.display;
        // Pixels per point, taken from the widths and used for both axes: 3840 pixels over 1920
        // points gives 2. A display without a width counts as 1.
        const double scale = display.frame.width() > 0
                                 ? double(display.pixelSize.width()) / display.frame.width()
                                 : 1.0;
        // sourceRect is relative to the display. At scale 2, (100, 50, 200, 100) on a display
        // whose frame starts at (1920, 0) becomes (4040, 100, 400, 200) on the root.
        const QRectF points = m_configuration.sourceRect
                                  ? m_configuration.sourceRect->translated(display.frame.topLeft())
                                  : QRectF(display.frame);
        area = QRectF(points.x() * scale, points.y() * scale, points.width() * scale,
                      points.height() * scale);
    } else {
        error = QStringLiteral("The stream has neither a display nor a window");
        return {};
    }
    // Fractions are rounded outwards to whole pixels, then the part off the root is cut away,
    // because the server refuses a grab that reaches beyond it.
    const QRect grabbed = area.toAlignedRect() & m_x->rootRect();
    if (grabbed.isEmpty())
        error = QStringLiteral("The captured area lies off the screen");
    return grabbed;
}

bool X11CaptureStream::displayStillThere() {
    const QList<ShareableDisplay> displays = m_x->displays();
    return std::any_of(displays.begin(), displays.end(), [&](const ShareableDisplay& d) {
        return d.displayID == m_filter.display->displayID;
    });
}

// The time is taken before the pixels are requested, so a slow grab does not shift it. The cursor
// is drawn before scaling and so shrinks or grows with the picture.
VideoFrame X11CaptureStream::grab(const QRect& area, QString& error) {
    VideoFrame frame;
    frame.presentationTime = mediaClockNow();
    QImage pixels = grabPixels(area, error);
    if (pixels.isNull())
        return {};
    if (m_configuration.showsCursor && m_x->hasXFixes())
        X11Cursor::composite(m_x->connection(), pixels, area.topLeft());
    frame.image = scaled(pixels);
    return frame;
}

// A null image has two meanings: with `error` set the stream must end, without it only this frame
// is lost.
QImage X11CaptureStream::grabPixels(const QRect& area, QString& error) {
    if (!m_x->hasSharedMemory()) {
        try {
            return m_x->grabPlain(area);
        } catch (const ScreenCaptureError& e) {
            error = e.description();
            return {};
        }
    }
    // Four bytes per pixel, so 1920 x 1080 needs 8294400 bytes; the factors are widened first so
    // that the product cannot overflow an int.
    SharedMemoryPool::Segment* segment =
        m_pool->acquire(std::size_t(area.width()) * std::size_t(area.height()) * 4);
    if (!segment)
        return {};
    xcb_connection_t* connection = m_x->connection();
    xcb_generic_error_t* failure = nullptr;
    auto r = reply(xcb_shm_get_image_reply(
        connection,
        xcb_shm_get_image(connection, m_x->rootWindow(), int16_t(area.x()), int16_t(area.y()),
                          uint16_t(area.width()), uint16_t(area.height()), ~0u,
                          XCB_IMAGE_FORMAT_Z_PIXMAP, segment->xcbSegment, 0),
        &failure));
    if (!r) {
        std::free(failure);
        // Handed back by hand because no image has taken the segment over; otherwise each failure
        // would use up one place of the pool's limit.
        m_pool->release(segment);
        error = QStringLiteral("The X server refused the screen grab");
        return {};
    }
    return m_pool->wrap(segment, area.size());
}

// The area is stretched to the configured size without keeping its proportions, also when it was
// cut at the screen's edge.
QImage X11CaptureStream::scaled(const QImage& image) {
    const QSize size = m_configuration.size;
    if (image.size() == size)
        return image;
    // Qt's smooth scaling of 32-bit pixels is vectorised; swscale's packed-RGB path is
    // many times slower.
    return image.scaled(size, Qt::IgnoreAspectRatio, Qt::SmoothTransformation);
}

// Runs on the stream's thread. The lists are emptied under the lock but didStop is called without
// it, and an output added once for video and once for audio is told once.
void X11CaptureStream::stopWith(const QString& reason) {
    QList<CaptureStreamOutput*> outputs;
    {
        std::lock_guard lock(m_mutex);
        outputs.swap(m_outputs);
        for (CaptureStreamOutput* output : std::as_const(m_audioOutputs))
            if (!outputs.contains(output))
                outputs.append(output);
        m_audioOutputs.clear();
    }
    m_running = false;
    for (CaptureStreamOutput* output : outputs)
        output->didStop(reason);
}
