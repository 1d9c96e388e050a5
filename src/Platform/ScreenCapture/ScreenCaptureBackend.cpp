/*
 * Chooses the capture backend for the process and implements one-shot captures on top of any
 * backend's grab() and rootRect(). Choosing never fails outright: when nothing can be opened, the
 * caller gets a backend whose operations throw the reason. A capture goes from points to global
 * pixels, is clipped to the root, grabbed, and then cropped and scaled by ScreenGeometry.
 */
#include "Platform/ScreenCapture/ScreenCaptureBackend.h"

#include "Platform/ScreenCapture/FakeCaptureBackend.h"
#include "Platform/ScreenCapture/ScreenCaptureError.h"
#include "Platform/ScreenCapture/ScreenGeometry.h"
#include "Platform/ScreenCapture/X11CaptureBackend.h"

#include <QPainter>

namespace {

// Used when no backend could be opened, so that each capture reports why.
class UnavailableCaptureBackend : public ScreenCaptureBackend {
public:
    explicit UnavailableCaptureBackend(const QString& reason)
        : m_reason(reason) {}
    QString name() const override { return QStringLiteral("unavailable"); }
    QList<ShareableDisplay> displays() override { throw ScreenCaptureError(m_reason); }
    QList<ShareableWindow> windows() override { throw ScreenCaptureError(m_reason); }
    std::unique_ptr<CaptureStream> makeStream(const ContentFilter&,
                                              const StreamConfiguration&) override {
        throw ScreenCaptureError(m_reason);
    }
    bool capturesSystemAudio() const override { return false; }

protected:
    QImage grab(const QRect&, bool) override { throw ScreenCaptureError(m_reason); }
    QRect rootRect() override { throw ScreenCaptureError(m_reason); }

private:
    QString m_reason;
};

} // namespace

// Does not return null, so callers handle failure only where they use the backend.
std::unique_ptr<ScreenCaptureBackend> ScreenCaptureBackend::createDefault() {
    const QString forced = qEnvironmentVariable("LUMERAN_CAPTURE_BACKEND");
    if (forced == QLatin1String("fake"))
        return std::make_unique<FakeCaptureBackend>(FakeCaptureBackend::displaysOfQtScreens());
    // An unknown name is reported rather than replaced by X11, so a typing error does not go
    // unnoticed.
    if (!forced.isEmpty() && forced != QLatin1String("x11"))
        return std::make_unique<UnavailableCaptureBackend>(
            QStringLiteral("Unknown capture backend \"%1\" (known: x11, fake)").arg(forced));
    if (auto x11 = X11CaptureBackend::open())
        return x11;
    return std::make_unique<UnavailableCaptureBackend>(
        QStringLiteral("No X11 display to capture (DISPLAY is \"%1\")")
            .arg(qEnvironmentVariable("DISPLAY")));
}

QImage ScreenCaptureBackend::captureImage(const ShareableDisplay& display, const QRectF& sourceRect,
                                          const QSize& outputSize, bool showsCursor) {
    // Pixels per point, taken from the widths and used for both axes. A display at x 1920 with a
    // scale of 2 puts source x 10 at pixel (1920 + 10) * 2 = 3860.
    const double scale =
        display.frame.width() > 0 ? double(display.pixelSize.width()) / display.frame.width() : 1.0;
    const QRectF global((display.frame.x() + sourceRect.x()) * scale,
                        (display.frame.y() + sourceRect.y()) * scale, sourceRect.width() * scale,
                        sourceRect.height() * scale);
    // Rounded outwards, so pixels that are only partly covered are grabbed too.
    const QRect wanted = global.toAlignedRect();
    const QRect available = wanted & rootRect();
    QImage grabbed;
    if (available == wanted) {
        grabbed = grab(wanted, showsCursor);
    } else {
        // Part of the area lies off the root: that part stays black.
        grabbed = QImage(wanted.size(), QImage::Format_RGB32);
        grabbed.fill(Qt::black);
        if (!available.isEmpty()) {
            QPainter painter(&grabbed);
            // If wanted starts at x -10 and the root at 0, the grabbed part is painted at x 10.
            painter.drawImage(available.topLeft() - wanted.topLeft(), grab(available, showsCursor));
        }
    }
    // Moves the area from global pixels to the grabbed image's own, keeping its fractions.
    return ScreenGeometry::cropScaled(grabbed, global.translated(-wanted.topLeft()), outputSize);
}
