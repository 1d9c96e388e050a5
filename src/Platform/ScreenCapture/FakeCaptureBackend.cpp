/*
 * Stands in for a real screen with computed pixels and fake streams, and remembers what it was
 * asked for. Grabs note their rectangle before painting it, while a stream made here leaves a
 * shared record that outlives it and tells whether the raw stream pointer may still be used.
 */
#include "Platform/ScreenCapture/FakeCaptureBackend.h"

#include <QGuiApplication>
#include <QScreen>

FakeCaptureBackend::FakeCaptureBackend(QList<ShareableDisplay> displays,
                                       QList<ShareableWindow> windows)
    : m_displays(std::move(displays))
    , m_windows(std::move(windows)) {}

QList<ShareableDisplay> FakeCaptureBackend::displaysOfQtScreens() {
    QList<ShareableDisplay> displays;
    const QList<QScreen*> screens = QGuiApplication::screens();
    for (qsizetype i = 0; i < screens.size(); ++i) {
        const QRect geometry = screens[i]->geometry();
        displays.append({uint32_t(i + 1), geometry, geometry.size(),
                         screens[i] == QGuiApplication::primaryScreen()});
    }
    // Without Qt screens, one made-up primary display keeps the list from being empty.
    if (displays.isEmpty())
        displays.append({1, QRect(0, 0, 1920, 1080), QSize(1920, 1080), true});
    return displays;
}

// Red and green hold the low bytes of x and y, blue the next four bits of each, so colours repeat
// every 4096 pixels: (300, 5) gives red 44, green 5, blue 16.
QRgb FakeCaptureBackend::patternColor(int x, int y) {
    return qRgb(x & 0xff, y & 0xff, (((x >> 8) & 0xf) << 4) | ((y >> 8) & 0xf));
}

QRect FakeCaptureBackend::rootRect() {
    QRect root;
    for (const ShareableDisplay& display : m_displays)
        root |= display.frame;
    return root;
}

QImage FakeCaptureBackend::grab(const QRect& globalRect, bool showsCursor) {
    ++m_grabCount;
    m_grabbedRects.append(globalRect);
    m_lastShowsCursor = showsCursor;
    QImage image(globalRect.size(), QImage::Format_RGB32);
    for (int y = 0; y < image.height(); ++y) {
        auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x)
            line[x] = patternColor(globalRect.x() + x, globalRect.y() + y);
    }
    return image;
}

std::unique_ptr<CaptureStream>
FakeCaptureBackend::makeStream(const ContentFilter& filter,
                               const StreamConfiguration& configuration) {
    auto stream = std::make_unique<FakeCaptureStream>(filter, configuration, m_streamOptions);
    m_streamRecords.append(stream->record());
    m_liveStream = stream.get();
    return stream;
}

// Only the newest stream counts: once its destructor has cleared alive the pointer dangles, and an
// older stream still existing is not returned.
FakeCaptureStream* FakeCaptureBackend::liveStream() const {
    if (m_streamRecords.isEmpty() || !m_streamRecords.last()->alive)
        return nullptr;
    return m_liveStream;
}
