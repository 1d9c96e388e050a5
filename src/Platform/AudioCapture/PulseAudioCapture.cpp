/*
 * Records what the default output plays by connecting to the sound server, looking up the default
 * sink, then that sink's monitor source, and opening a record stream on it. Each step is an
 * asynchronous request: the starting thread sleeps on the loop's lock until a callback on
 * libpulse's thread stores the answer and signals. Once the stream runs, read() drains it and
 * deliver() stamps each buffer and passes it to the handler. The outer class guards the
 * connection, error and source name with a mutex.
 */
#include "Platform/AudioCapture/PulseAudioCapture.h"

#include <pulse/pulseaudio.h>

#include <cstring>

namespace {

// One sample for each channel: 2 * 4 = 8 bytes.
constexpr int frameBytes = AudioCapture::channels * static_cast<int>(sizeof(float));

} // namespace

// Owns the libpulse objects. Callbacks hold its address as a raw pointer, so it must stay in place
// while the loop runs.
struct PulseAudioCapture::Connection {
    pa_threaded_mainloop* loop = nullptr;
    pa_context* context = nullptr;
    pa_stream* stream = nullptr;
    BufferHandler handler;
    QString monitor;
    bool infoDone = false;
    // Set from the first buffer: the media time of the stream's first frame.
    bool clockStarted = false;
    MediaTime firstFrame{0};
    std::int64_t frames = 0;

    // The order matters. The thread stops first, so no callback runs during the teardown; the loop
    // is freed last because stream and context use it. The null checks let a half-opened
    // connection be destroyed. The loop's lock must not be held here.
    ~Connection() {
        if (loop != nullptr)
            pa_threaded_mainloop_stop(loop);
        if (stream != nullptr) {
            pa_stream_set_read_callback(stream, nullptr, nullptr);
            pa_stream_set_state_callback(stream, nullptr, nullptr);
            pa_stream_disconnect(stream);
            pa_stream_unref(stream);
        }
        if (context != nullptr) {
            pa_context_set_state_callback(context, nullptr, nullptr);
            pa_context_disconnect(context);
            pa_context_unref(context);
        }
        if (loop != nullptr)
            pa_threaded_mainloop_free(loop);
    }

    QString lastError() const { return QString::fromUtf8(pa_strerror(pa_context_errno(context))); }

    static void signalLoop(pa_context*, void* self) {
        pa_threaded_mainloop_signal(static_cast<Connection*>(self)->loop, 0);
    }

    static void streamState(pa_stream*, void* self) {
        pa_threaded_mainloop_signal(static_cast<Connection*>(self)->loop, 0);
    }

    // Parks the sink's name in `monitor` until connectStream() takes it. A failed query passes
    // null and leaves it empty, but infoDone is set regardless so that the waiter wakes.
    static void serverInfo(pa_context*, const pa_server_info* info, void* self) {
        auto* c = static_cast<Connection*>(self);
        if (info != nullptr && info->default_sink_name != nullptr)
            c->monitor = QString::fromUtf8(info->default_sink_name);
        c->infoDone = true;
        pa_threaded_mainloop_signal(c->loop, 0);
    }

    // Called for the entry, then once more with eol nonzero at the end or on failure; only that
    // last call releases the waiter.
    static void sinkInfo(pa_context*, const pa_sink_info* info, int eol, void* self) {
        auto* c = static_cast<Connection*>(self);
        if (eol == 0 && info != nullptr && info->monitor_source_name != nullptr)
            c->monitor = QString::fromUtf8(info->monitor_source_name);
        if (eol != 0) {
            c->infoDone = true;
            pa_threaded_mainloop_signal(c->loop, 0);
        }
    }

    static void read(pa_stream* stream, size_t, void* self) {
        auto* c = static_cast<Connection*>(self);
        const void* data = nullptr;
        size_t bytes = 0;
        while (pa_stream_readable_size(stream) > 0) {
            if (pa_stream_peek(stream, &data, &bytes) < 0 || bytes == 0)
                return;
            // The data belongs to libpulse until the drop, so deliver() has to copy it first.
            c->deliver(data, bytes);
            pa_stream_drop(stream);
        }
    }

    void deliver(const void* data, size_t bytes) {
        const auto count = static_cast<std::int64_t>(bytes / frameBytes);
        if (count == 0)
            return;
        if (!clockStarted) {
            // The first frame was captured a latency ago; later times follow from the
            // frame count, so they never jump or overlap.
            pa_usec_t latency = 0;
            int negative = 0;
            // A failed query or a negative latency counts as none.
            if (pa_stream_get_latency(stream, &latency, &negative) < 0 || negative != 0)
                latency = 0;
            // With a latency of 20,000 µs and 480 frames (10,000 µs), the first frame is placed
            // 30,000 µs before now.
            firstFrame = mediaClockNow() - MediaTime(static_cast<MediaTime::rep>(latency)) -
                         MediaTime(count * 1'000'000 / sampleRate);
            clockStarted = true;
        }
        AudioBuffer buffer;
        buffer.channels = channels;
        buffer.sampleRate = sampleRate;
        // Computed from the total, so rounding does not add up: 3072 frames give 64,000 µs, where
        // three rounded steps of 1024 frames (21,333 µs) would give 63,999.
        buffer.presentationTime = firstFrame + MediaTime(frames * 1'000'000 / sampleRate);
        buffer.samples.resize(static_cast<std::size_t>(count) * channels);
        // A hole in the stream (no data) is silence of its length.
        if (data != nullptr)
            std::memcpy(buffer.samples.data(), data, static_cast<std::size_t>(count) * frameBytes);
        // Holes count too, which keeps later buffers at their true time.
        frames += count;
        // Runs on the loop's thread, so the handler must not call stop(), which would wait for
        // that very thread.
        handler(std::move(buffer));
    }

    // Waits on the locked loop until `done`, or until the context fails.
    template <typename Done>
    bool waitFor(Done done) {
        for (;;) {
            // Tested before sleeping, so an answer that is already there is not waited for. The
            // wait releases the lock while asleep, letting callbacks run.
            if (done())
                return true;
            if (!PA_CONTEXT_IS_GOOD(pa_context_get_state(context)))
                return false;
            pa_threaded_mainloop_wait(loop);
        }
    }

    bool open(QString& error) {
        loop = pa_threaded_mainloop_new();
        if (loop == nullptr) {
            error = QStringLiteral("Cannot create the sound server connection");
            return false;
        }
        context = pa_context_new(pa_threaded_mainloop_get_api(loop), "Lumeran");
        pa_context_set_state_callback(context, signalLoop, this);
        if (pa_context_connect(context, nullptr, PA_CONTEXT_NOAUTOSPAWN, nullptr) < 0) {
            error = QStringLiteral("Cannot reach the sound server: %1").arg(lastError());
            return false;
        }
        // Locked before the thread starts, so callbacks run only while connectStream() waits.
        pa_threaded_mainloop_lock(loop);
        const bool ok = pa_threaded_mainloop_start(loop) >= 0 && connectStream(error);
        pa_threaded_mainloop_unlock(loop);
        return ok;
    }

    // Needs the loop's lock held, as the waits release and retake it.
    bool connectStream(QString& error) {
        if (!waitFor([&] { return pa_context_get_state(context) == PA_CONTEXT_READY; })) {
            error = QStringLiteral("Cannot reach the sound server: %1").arg(lastError());
            return false;
        }
        infoDone = false;
        // The unref gives up only this side's reference; the request goes on and its callback
        // still comes.
        pa_operation_unref(pa_context_get_server_info(context, serverInfo, this));
        if (!waitFor([&] { return infoDone; }) || monitor.isEmpty()) {
            error = QStringLiteral("The sound server has no default output");
            return false;
        }
        const QByteArray sink = monitor.toUtf8();
        // Cleared so that an empty text after the next query means that no monitor was found.
        monitor.clear();
        infoDone = false;
        pa_operation_unref(
            pa_context_get_sink_info_by_name(context, sink.constData(), sinkInfo, this));
        if (!waitFor([&] { return infoDone; }) || monitor.isEmpty()) {
            error =
                QStringLiteral("The default output %1 has no monitor").arg(QString::fromUtf8(sink));
            return false;
        }
        const pa_sample_spec spec{PA_SAMPLE_FLOAT32LE, sampleRate, channels};
        stream = pa_stream_new(context, "System audio", &spec, nullptr);
        if (stream == nullptr) {
            error = QStringLiteral("Cannot record: %1").arg(lastError());
            return false;
        }
        pa_stream_set_state_callback(stream, streamState, this);
        pa_stream_set_read_callback(stream, read, this);
        // Buffers of about 10 ms.
        pa_buffer_attr attributes;
        // All bits set makes each field the maximum, which libpulse reads as "choose a default".
        std::memset(&attributes, 0xff, sizeof attributes);
        // 48000 / 100 * 8 = 3840 bytes, or 480 frames.
        attributes.fragsize = static_cast<uint32_t>(sampleRate / 100 * frameBytes);
        const QByteArray source = monitor.toUtf8();
        if (pa_stream_connect_record(stream, source.constData(), &attributes,
                                     PA_STREAM_ADJUST_LATENCY) < 0) {
            error = QStringLiteral("Cannot record %1: %2").arg(monitor, lastError());
            return false;
        }
        // Watches the stream's own state, which waitFor() does not: a stream can fail while the
        // context is still good.
        for (;;) {
            const pa_stream_state_t state = pa_stream_get_state(stream);
            if (state == PA_STREAM_READY)
                return true;
            if (!PA_STREAM_IS_GOOD(state)) {
                error = QStringLiteral("Cannot record %1: %2").arg(monitor, lastError());
                return false;
            }
            pa_threaded_mainloop_wait(loop);
        }
    }
};

PulseAudioCapture::PulseAudioCapture() = default;

PulseAudioCapture::~PulseAudioCapture() {
    stop();
}

// The connection is stored only once it is fully open; a failed one is destroyed on return, so
// start() can be tried again. The mutex is held throughout, so isRunning() blocks meanwhile.
bool PulseAudioCapture::start(BufferHandler handler) {
    std::lock_guard lock(mutex_);
    if (connection_ != nullptr)
        return true;
    auto connection = std::make_unique<Connection>();
    connection->handler = std::move(handler);
    QString error;
    if (!connection->open(error)) {
        error_ = error;
        return false;
    }
    error_.clear();
    source_ = connection->monitor;
    connection_ = std::move(connection);
    return true;
}

// Takes the connection out under the mutex but destroys it outside, so a handler calling
// isRunning() cannot deadlock with the join.
void PulseAudioCapture::stop() {
    std::unique_ptr<Connection> connection;
    {
        std::lock_guard lock(mutex_);
        connection = std::move(connection_);
    }
    // Stopping the loop joins libpulse's thread, so no buffer comes after this.
    connection.reset();
}

bool PulseAudioCapture::isRunning() const {
    std::lock_guard lock(mutex_);
    return connection_ != nullptr;
}

QString PulseAudioCapture::errorText() const {
    std::lock_guard lock(mutex_);
    return error_;
}

// Keeps the last name after stop().
QString PulseAudioCapture::sourceName() const {
    std::lock_guard lock(mutex_);
    return source_;
}
