#pragma once

#include <QByteArray>
#include <QImage>

// Encodes images as standard PNG: 8-bit RGB for opaque images, 8-bit RGBA otherwise.
// Row filters are chosen per row in parallel strips; the zlib stream comes from libdeflate,
// which compresses several times faster than zlib at a similar size.
namespace PngEncoder {

// The PNG file's bytes, or empty for a null image or when compression fails. Level 1 was the
// fastest on busy 4K screens, within a few per cent of the size of higher levels.
QByteArray encode(const QImage& image, int compressionLevel = 1);

} // namespace PngEncoder
