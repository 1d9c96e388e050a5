#pragma once

#include "Platform/ScreenCapture/FakeCaptureStream.h"
#include "Platform/ScreenCapture/ScreenCaptureBackend.h"

#include <QColor>

// Synthetic displays whose pixels tell where they came from, so tests see which area a capture
// took: the pixel at global (x, y) is patternColor(x, y).
class FakeCaptureBackend : public ScreenCaptureBackend {
public:
    explicit FakeCaptureBackend(QList<ShareableDisplay> displays,
                                QList<ShareableWindow> windows = {});

    // One display per Qt screen, with the screen's geometry, numbered from 1.
    static QList<ShareableDisplay> displaysOfQtScreens();
    static QRgb patternColor(int x, int y);

    QString name() const override { return QStringLiteral("fake"); }
    QList<ShareableDisplay> displays() override { return m_displays; }
    QList<ShareableWindow> windows() override { return m_windows; }

    std::unique_ptr<CaptureStream> makeStream(const ContentFilter& filter,
                                              const StreamConfiguration& configuration) override;
    bool capturesSystemAudio() const override { return true; }

    // How the streams made from now on behave.
    void setStreamOptions(const FakeCaptureStream::Options& options) { m_streamOptions = options; }
    // Every stream made, oldest first, kept after the stream is gone.
    QList<std::shared_ptr<FakeCaptureStream::Record>> streamRecords() const {
        return m_streamRecords;
    }
    // The newest stream while it exists, else null.
    FakeCaptureStream* liveStream() const;

    void setDisplays(const QList<ShareableDisplay>& displays) { m_displays = displays; }
    void setWindows(const QList<ShareableWindow>& windows) { m_windows = windows; }
    int grabCount() const { return m_grabCount; }
    QList<QRect> grabbedRects() const { return m_grabbedRects; }
    bool lastGrabShowedCursor() const { return m_lastShowsCursor; }

protected:
    QImage grab(const QRect& globalRect, bool showsCursor) override;
    QRect rootRect() override;

private:
    QList<ShareableDisplay> m_displays;
    QList<ShareableWindow> m_windows;
    FakeCaptureStream::Options m_streamOptions;
    QList<std::shared_ptr<FakeCaptureStream::Record>> m_streamRecords;
    FakeCaptureStream* m_liveStream = nullptr;
    int m_grabCount = 0;
    QList<QRect> m_grabbedRects;
    bool m_lastShowsCursor = false;
};
