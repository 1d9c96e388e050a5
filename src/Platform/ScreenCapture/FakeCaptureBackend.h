#pragma once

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
    int m_grabCount = 0;
    QList<QRect> m_grabbedRects;
    bool m_lastShowsCursor = false;
};
