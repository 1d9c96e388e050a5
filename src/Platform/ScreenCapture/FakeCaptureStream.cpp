/*
 * Plays a capture stream without a screen: samples come from a generating thread or from outside
 * calls to the deliver methods, and both take the same path to the registered outputs. Options
 * decide whether adding an output or starting fails, and whether the start is held until
 * completeStart(). What happened is noted in a shared record that can outlive the stream. One
 * mutex guards the output lists and is held during delivery, so stopCapture() returns only when no
 * sample is being delivered.
 */
#include "Platform/ScreenCapture/FakeCaptureStream.h"

#include "Platform/ScreenCapture/ScreenCaptureError.h"

#include <cmath>

FakeCaptureStream::FakeCaptureStream(ContentFilter filter, StreamConfiguration configuration,
                                     Options options)
    : m_record(std::make_shared<Record>())
    , m_options(std::move(options)) {
    m_record->filter = std::move(filter);
    m_record->configuration = std::move(configuration);
}

FakeCaptureStream::~FakeCaptureStream() {
    stopCapture();
    m_record->alive = false;
}

void FakeCaptureStream::addOutput(CaptureStreamOutput* output, StreamOutputType type) {
    if (!m_options.addOutputError.isEmpty())
        throw ScreenCaptureError(m_options.addOutputError);
    std::lock_guard lock(m_mutex);
    (type == StreamOutputType::screen ? m_videoOutputs : m_audioOutputs).append(output);
    m_record->outputTypes.append(type);
}

void FakeCaptureStream::startCapture(std::function<void(const QString& error)> completion) {
    if (m_options.holdsStart) {
        m_pendingStart = std::move(completion);
        return;
    }
    if (m_options.startError.isEmpty()) {
        m_record->started = true;
        if (m_options.generates) {
            m_running = true;
            m_thread = std::thread([this] { generate(); });
        }
    }
    completion(m_options.startError);
}

// Resumes a held start with the given outcome. holdsStart has to be cleared first, or
// startCapture() would store the completion again. With no start pending, the outcome is kept for
// the next startCapture().
void FakeCaptureStream::completeStart(const QString& error) {
    auto completion = std::move(m_pendingStart);
    m_pendingStart = nullptr;
    m_options.holdsStart = false;
    m_options.startError = error;
    if (completion)
        startCapture(std::move(completion));
}

void FakeCaptureStream::stopCapture() {
    m_running = false;
    // Joined before the mutex is taken, because the generating thread needs that mutex to finish a
    // delivery.
    if (m_thread.joinable())
        m_thread.join();
    std::lock_guard lock(m_mutex);
    if (m_record->started)
        m_record->stopped = true;
    m_videoOutputs.clear();
    m_audioOutputs.clear();
}

void FakeCaptureStream::deliverVideo(VideoFrame frame) {
    std::lock_guard lock(m_mutex);
    ++m_record->videoFrames;
    for (CaptureStreamOutput* output : m_videoOutputs)
        output->didOutputVideo(frame);
}

void FakeCaptureStream::deliverAudio(AudioBuffer buffer) {
    std::lock_guard lock(m_mutex);
    ++m_record->audioBuffers;
    for (CaptureStreamOutput* output : m_audioOutputs)
        output->didOutputAudio(buffer);
}

// The outputs are copied and cleared under the lock but told without it, so didStop() can call
// stopCapture(). A second end() finds empty lists and tells nobody.
void FakeCaptureStream::end(const QString& reason) {
    QList<CaptureStreamOutput*> outputs;
    {
        std::lock_guard lock(m_mutex);
        outputs = m_videoOutputs + m_audioOutputs;
        m_videoOutputs.clear();
        m_audioOutputs.clear();
    }
    m_running = false;
    QList<CaptureStreamOutput*> told;
    for (CaptureStreamOutput* output : outputs) {
        // An output registered for both video and audio is told once.
        if (told.contains(output))
            continue;
        told.append(output);
        output->didStop(reason);
    }
}

QImage FakeCaptureStream::syntheticImage(QSize size, int index) {
    QImage image(size, QImage::Format_RGB32);
    // Stays within 40 to 219: frame 25 gives 215 and frame 26 wraps to 42.
    const int gray = 40 + (index * 7) % 180;
    image.fill(qRgb(gray, gray, gray));
    // A bright bar that moves right by 8 pixels a frame.
    const int barWidth = std::max(1, size.width() / 16);
    // At a width of 640, frame 80 is back at the left edge. The lower bound of 1 avoids a modulo
    // by zero for an empty size.
    const int x0 = (index * 8) % std::max(1, size.width());
    for (int y = 0; y < size.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = x0; x < std::min(size.width(), x0 + barWidth); ++x)
            line[x] = qRgb(250, 250, 250);
    }
    return image;
}

AudioBuffer FakeCaptureStream::toneBuffer(std::int64_t firstFrame, int frames, MediaTime time) {
    AudioBuffer buffer;
    buffer.presentationTime = time;
    buffer.samples.resize(std::size_t(frames) * 2);
    for (int i = 0; i < frames; ++i) {
        // The phase follows the running frame number, not the position in this buffer, so
        // consecutive buffers join without a jump.
        const double t = double(firstFrame + i) / buffer.sampleRate;
        const float value = 0.25f * float(std::sin(2 * M_PI * 440 * t));
        buffer.samples[std::size_t(i) * 2] = value;
        buffer.samples[std::size_t(i) * 2 + 1] = value;
    }
    return buffer;
}

void FakeCaptureStream::generate() {
    const StreamConfiguration& config = m_record->configuration;
    // The lower bound keeps the interval above zero; with zero the catch-up loop below would never
    // end.
    const MediaTime interval = std::max(config.minimumFrameInterval, MediaTime(1000));
    const MediaTime audioInterval(10'000);
    const int audioFrames = 480;
    const MediaTime start = mediaClockNow();
    MediaTime nextVideo = start;
    MediaTime nextAudio = start;
    int frameIndex = 0;
    std::int64_t audioFrame = 0;
    while (m_running) {
        const MediaTime now = mediaClockNow();
        if (now >= nextVideo) {
            deliverVideo({syntheticImage(config.size, frameIndex++), now});
            // Missed frames are skipped, not made up: with an interval of 16666 and nextVideo at
            // 0, a pass at 40000 delivers one frame and moves nextVideo to 49998.
            while (nextVideo <= now)
                nextVideo += interval;
        }
        if (config.capturesAudio && now >= nextAudio) {
            // Audio is stamped with its due time, not with now, and a late thread makes up missed
            // buffers one per pass, so the tone has no gaps.
            deliverAudio(toneBuffer(audioFrame, audioFrames, nextAudio));
            audioFrame += audioFrames;
            nextAudio += audioInterval;
        }
        const MediaTime wake = config.capturesAudio ? std::min(nextVideo, nextAudio) : nextVideo;
        std::this_thread::sleep_for(std::max(MediaTime(0), wake - mediaClockNow()));
    }
}
