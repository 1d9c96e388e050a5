/*
 * Turns symbol names into icons and pixmaps from SVGs in the Qt resources. Both icon() and
 * pixmap() ask existsOrWarn() first, so an unknown name ends in an empty result and a warning that
 * is remembered per name until the process ends.
 */
#include "Platform/Symbols.h"

#include "Platform/Console.h"

#include <QFile>
#include <QMutex>
#include <QPainter>
#include <QSet>
#include <QSvgRenderer>

namespace {

QString resourcePath(const QString& name) {
    return QStringLiteral(":/symbols/%1.svg").arg(name);
}

bool existsOrWarn(const QString& name) {
    if (Symbols::exists(name))
        return true;
    static QMutex mutex;
    static QSet<QString> warned;
    QMutexLocker lock(&mutex);
    if (!warned.contains(name)) {
        warned.insert(name);
        Console::warn(QStringLiteral("Lumeran: no symbol named \"%1\"").arg(name));
    }
    return false;
}

} // namespace

namespace Symbols {

bool exists(const QString& name) {
    // A slash is refused so that a name cannot reach into another resource folder.
    return !name.isEmpty() && !name.contains(QLatin1Char('/')) && QFile::exists(resourcePath(name));
}

QIcon icon(const QString& name) {
    if (!existsOrWarn(name))
        return QIcon();
    return QIcon(resourcePath(name));
}

QPixmap pixmap(const QString& name, QSize size, const QColor& tint, qreal devicePixelRatio) {
    // The ratio test is negated so that NaN is refused too.
    if (!existsOrWarn(name) || size.isEmpty() || !(devicePixelRatio > 0))
        return QPixmap();
    QSvgRenderer renderer(resourcePath(name));
    if (!renderer.isValid())
        return QPixmap();
    QImage image(size * devicePixelRatio, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    {
        // The inner scope ends the painter before the image is moved into the pixmap.
        QPainter painter(&image);
        painter.setRenderHint(QPainter::Antialiasing);
        renderer.render(&painter);
        if (tint.isValid()) {
            // SourceIn scales the tint by the alpha already drawn, so transparent pixels stay
            // transparent.
            painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
            painter.fillRect(image.rect(), tint);
        }
    }
    QPixmap result = QPixmap::fromImage(std::move(image));
    result.setDevicePixelRatio(devicePixelRatio);
    return result;
}

} // namespace Symbols
