#include "Views/Library/CaptureThumbnail.h"

#include <QFileInfo>
#include <QImageReader>

namespace CaptureThumbnail {

QImage read(const std::optional<QString>& path) {
    if (!path || path->isEmpty())
        return {};
    const QFileInfo info(*path);
    // isFile() follows links, so a link to a pipe or a device is refused as well.
    if (!info.isAbsolute() || !info.isFile())
        return {};
    QImageReader reader(*path);
    return reader.read();
}

} // namespace CaptureThumbnail
