#pragma once

#include <QImage>
#include <QString>

#include <optional>

// A capture's thumbnail, read from its file each time it is drawn (nothing is cached). Only an
// absolute path to a regular file is opened: a URL text, a relative path, a folder or a device
// gives a null image, which draws as the placeholder.
namespace CaptureThumbnail {

QImage read(const std::optional<QString>& path);

} // namespace CaptureThumbnail
