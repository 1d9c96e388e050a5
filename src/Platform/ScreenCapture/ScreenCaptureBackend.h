#pragma once

#include "Platform/ScreenCapture/CaptureStream.h"
#include "Platform/ScreenCapture/ShareableDisplay.h"
#include "Platform/ScreenCapture/ShareableWindow.h"

#include <QImage>
#include <QList>
#include <QRectF>
#include <QSize>

#include <memory>

// The screen-capture platform: what can be captured, and one-shot images of it. Backends:
// X11 (over xcb) and a fake with synthetic displays. LUMERAN_CAPTURE_BACKEND=x11|fake forces
// one; otherwise X11 is used whenever a display can be reached.
class ScreenCaptureBackend {
public:
    virtual ~ScreenCaptureBackend() = default;

    static std::unique_ptr<ScreenCaptureBackend> createDefault();

    virtual QString name() const = 0;
    // Throw ScreenCaptureError when the platform cannot answer.
    virtual QList<ShareableDisplay> displays() = 0;
    // Front-most first.
    virtual QList<ShareableWindow> windows() = 0;

    // The area `sourceRect` (points of `display`, from its top-left corner) at `outputSize`.
    QImage captureImage(const ShareableDisplay& display, const QRectF& sourceRect,
                        const QSize& outputSize, bool showsCursor);

    // A stream of `filter`'s content; it starts with startCapture(). Throws
    // ScreenCaptureError when the platform cannot make one.
    virtual std::unique_ptr<CaptureStream> makeStream(const ContentFilter& filter,
                                                      const StreamConfiguration& configuration) = 0;
    // Whether streams can carry the system's audio.
    virtual bool capturesSystemAudio() const = 0;

protected:
    // The pixels of `globalRect`, which lies within the root; RGB32.
    virtual QImage grab(const QRect& globalRect, bool showsCursor) = 0;
    // The whole area that can be grabbed, in global pixels.
    virtual QRect rootRect() = 0;
};
