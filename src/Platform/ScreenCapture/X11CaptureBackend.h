#pragma once

#include "Platform/ScreenCapture/ScreenCaptureBackend.h"

#include <functional>
#include <memory>

class AudioCapture;

struct xcb_connection_t;
struct xcb_screen_t;

// Captures an X11 screen over its own xcb connection: MIT-SHM grabs of the root (plain GetImage
// where shared memory is missing), the cursor from XFixes, displays from RandR monitors and the
// window list from EWMH, or the root's children when no window manager runs.
class X11CaptureBackend : public ScreenCaptureBackend {
public:
    // None when no X server answers at `display` (empty: $DISPLAY).
    static std::unique_ptr<X11CaptureBackend> open(const QString& display = QString());
    ~X11CaptureBackend() override;

    QString name() const override { return QStringLiteral("x11"); }
    QList<ShareableDisplay> displays() override;
    QList<ShareableWindow> windows() override;

    std::unique_ptr<CaptureStream> makeStream(const ContentFilter& filter,
                                              const StreamConfiguration& configuration) override;
    // System audio comes from the sound server, beside the X11 grabs.
    bool capturesSystemAudio() const override { return true; }

    using AudioCaptureFactory = std::function<std::unique_ptr<AudioCapture>()>;
    // What streams that capture audio record it from; the sound server's default output
    // unless set.
    void setAudioCaptureFactory(AudioCaptureFactory factory) {
        m_audioCaptureFactory = std::move(factory);
    }

    // For a stream that grabs over this connection from its own thread.
    xcb_connection_t* connection() const { return m_connection; }
    uint32_t rootWindow() const;
    bool hasSharedMemory() const { return m_sharedMemoryAvailable; }
    bool hasXFixes() const { return m_xfixes; }

    bool usesSharedMemory() const { return m_sharedMemory; }
    // Forces the plain GetImage path, as on a server without MIT-SHM.
    void setSharedMemoryEnabled(bool enabled);

    // Shared-memory segments lent to the images of earlier grabs.
    struct SegmentPool;

protected:
    QImage grab(const QRect& globalRect, bool showsCursor) override;
    QRect rootRect() override;

private:
    X11CaptureBackend(xcb_connection_t* connection, xcb_screen_t* screen, QString displayName);
    QImage grabShared(const QRect& rect);
    QImage grabPlain(const QRect& rect);
    QList<uint32_t> stackedClients();

    friend class X11CaptureStream;

    xcb_connection_t* m_connection;
    xcb_screen_t* m_screen;
    QString m_displayName;
    AudioCaptureFactory m_audioCaptureFactory;
    bool m_sharedMemoryAvailable = false;
    bool m_sharedMemory = false;
    bool m_xfixes = false;
    std::shared_ptr<SegmentPool> m_segments;
};
