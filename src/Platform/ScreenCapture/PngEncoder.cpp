/*
 * Turns an image into PNG bytes in stages: bring it to a 32-bit format, unpack the pixels to tight
 * RGB or RGBA rows, filter each row, compress everything as one zlib stream, and wrap that in PNG
 * chunks. Unpacking and filtering run over strips of rows in parallel, while compression is a
 * single call on the calling thread. Unpacking has to finish for the whole image before filtering
 * begins, because the first row of a strip is filtered against the last row of the strip above it.
 */
#include "Platform/ScreenCapture/PngEncoder.h"

#include <QtConcurrent/QtConcurrentMap>

#include <libdeflate.h>

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <numeric>
#include <vector>

namespace {

// The unit of parallel work only. Filtering reads across strip borders, so changing this number
// does not change the encoded bytes.
constexpr int rowsPerStrip = 64;

// PNG stores its integers most significant byte first: 300 is written as 00 00 01 2C.
void appendBigEndian(QByteArray& out, quint32 value) {
    const char bytes[4] = {char(value >> 24), char(value >> 16), char(value >> 8), char(value)};
    out.append(bytes, 4);
}

// The length field counts the data alone, while the CRC covers type and data but not the length.
// That is why start is taken after the length has been written.
void appendChunk(QByteArray& out, const char type[4], const uint8_t* data, size_t size) {
    appendBigEndian(out, quint32(size));
    const qsizetype start = out.size();
    out.append(type, 4);
    if (size > 0)
        out.append(reinterpret_cast<const char*>(data), qsizetype(size));
    const uint32_t crc = libdeflate_crc32(
        0, reinterpret_cast<const uint8_t*>(out.constData()) + start, size_t(out.size() - start));
    appendBigEndian(out, crc);
}

// Picks whichever of left (a), above (b) and upper left (c) lies closest to a + b - c. With a=10,
// b=20, c=12 the estimate is 18, the distances are 8, 2 and 6, and b wins. Ties must go to a, then
// b, as decoders repeat the same choice. The arguments are int because the estimate can leave the
// byte range.
inline uint8_t paeth(int a, int b, int c) {
    const int p = a + b - c;
    const int pa = std::abs(p - a);
    const int pb = std::abs(p - b);
    const int pc = std::abs(p - c);
    if (pa <= pb && pa <= pc)
        return uint8_t(a);
    return pb <= pc ? uint8_t(b) : uint8_t(c);
}

// Unpacks one row of 0xAARRGGBB pixels into R, G, B[, A] bytes.
void unpackRow(const QRgb* in, int width, bool alpha, uint8_t* out) {
    // The bytes written per pixel must match bpp in encode(), which sizes the rows from it.
    if (alpha) {
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            out[0] = uint8_t(qRed(p));
            out[1] = uint8_t(qGreen(p));
            out[2] = uint8_t(qBlue(p));
            out[3] = uint8_t(qAlpha(p));
            out += 4;
        }
    } else {
        for (int x = 0; x < width; ++x) {
            const QRgb p = in[x];
            out[0] = uint8_t(qRed(p));
            out[1] = uint8_t(qGreen(p));
            out[2] = uint8_t(qBlue(p));
            out += 3;
        }
    }
}

// Filters one row with each of the five PNG filters and keeps the one with the smallest sum
// of absolute signed bytes, the heuristic libpng uses too.
void filterRow(const uint8_t* row, const uint8_t* previous, size_t length, int bpp, uint8_t* out,
               std::vector<uint8_t>& scratch) {
    // Holds the candidates for filters 1 to 4 back to back; filter 0 is the row itself and needs
    // no copy. Rows of one image are equally long, so only a strip's first row allocates.
    scratch.resize(length * 4);
    uint8_t* sub = scratch.data();
    uint8_t* up = sub + length;
    uint8_t* average = up + length;
    uint8_t* paethRow = average + length;
    uint64_t sums[5] = {0, 0, 0, 0, 0};
    for (size_t i = 0; i < length; ++i) {
        // A distance of bpp reaches the same channel of the pixel to the left. Neighbours outside
        // the image count as zero.
        const int a = i >= size_t(bpp) ? row[i - bpp] : 0;
        const int b = previous ? previous[i] : 0;
        const int c = (previous && i >= size_t(bpp)) ? previous[i - bpp] : 0;
        const uint8_t x = row[i];
        sub[i] = uint8_t(x - a);
        up[i] = uint8_t(x - b);
        average[i] = uint8_t(x - ((a + b) >> 1));
        paethRow[i] = uint8_t(x - paeth(a, b, c));
        // Read as signed, a byte of 255 is -1 and adds 1, so small differences in either direction
        // count as cheap.
        sums[0] += std::abs(int8_t(x));
        sums[1] += std::abs(int8_t(sub[i]));
        sums[2] += std::abs(int8_t(up[i]));
        sums[3] += std::abs(int8_t(average[i]));
        sums[4] += std::abs(int8_t(paethRow[i]));
    }
    // On a tie the lowest filter number wins. Filter 3, for example, is read from offset 2 *
    // length in scratch.
    const int best = int(std::min_element(sums, sums + 5) - sums);
    out[0] = uint8_t(best);
    const uint8_t* chosen = best == 0 ? row : scratch.data() + (best - 1) * length;
    std::copy(chosen, chosen + length, out + 1);
}

} // namespace

namespace PngEncoder {

QByteArray encode(const QImage& source, int compressionLevel) {
    if (source.isNull() || source.width() <= 0 || source.height() <= 0)
        return {};
    const bool alpha = source.hasAlphaChannel();
    // Both formats hold one non-premultiplied QRgb per pixel, which the cast to QRgb below relies
    // on.
    const QImage::Format format = alpha ? QImage::Format_ARGB32 : QImage::Format_RGB32;
    const QImage image = source.format() == format ? source : source.convertToFormat(format);
    const int width = image.width();
    const int height = image.height();
    const int bpp = alpha ? 4 : 3;
    const size_t rowLength = size_t(width) * size_t(bpp);

    std::vector<uint8_t> raw(rowLength * size_t(height));
    // One byte more per row than raw, for the filter number in front of it.
    std::vector<uint8_t> filtered((rowLength + 1) * size_t(height));
    // Rounded up so that a partial strip counts: 130 rows give 193 / 64 = 3 strips, the last with
    // 2 rows.
    std::vector<int> strips((height + rowsPerStrip - 1) / rowsPerStrip);
    std::iota(strips.begin(), strips.end(), 0);

    // Strips write disjoint rows, so no lock is needed, and the call returns only when all are
    // done.
    QtConcurrent::blockingMap(strips, [&](int strip) {
        const int end = std::min(height, (strip + 1) * rowsPerStrip);
        for (int y = strip * rowsPerStrip; y < end; ++y)
            unpackRow(reinterpret_cast<const QRgb*>(image.constScanLine(y)), width, alpha,
                      raw.data() + rowLength * size_t(y));
    });
    QtConcurrent::blockingMap(strips, [&](int strip) {
        std::vector<uint8_t> scratch;
        const int end = std::min(height, (strip + 1) * rowsPerStrip);
        for (int y = strip * rowsPerStrip; y < end; ++y)
            filterRow(raw.data() + rowLength * size_t(y),
                      y > 0 ? raw.data() + rowLength * size_t(y - 1) : nullptr, rowLength, bpp,
                      filtered.data() + (rowLength + 1) * size_t(y), scratch);
    });
    // The unpacked pixels are given back before the compression buffer is allocated, to lower the
    // peak memory use.
    raw.clear();
    raw.shrink_to_fit();

    std::unique_ptr<libdeflate_compressor, decltype(&libdeflate_free_compressor)> compressor(
        libdeflate_alloc_compressor(std::clamp(compressionLevel, 0, 12)),
        &libdeflate_free_compressor);
    if (!compressor)
        return {};
    // The worst-case size, so the compressed stream fits whatever the content.
    std::vector<uint8_t> compressed(
        libdeflate_zlib_compress_bound(compressor.get(), filtered.size()));
    const size_t compressedSize = libdeflate_zlib_compress(
        compressor.get(), filtered.data(), filtered.size(), compressed.data(), compressed.size());
    if (compressedSize == 0)
        return {};

    QByteArray out;
    // Signature and chunk framing take 8 + 25 + 12 + 12 = 57 bytes, so 64 spare bytes avoid a
    // reallocation.
    out.reserve(qsizetype(compressedSize) + 64);
    out.append("\x89PNG\r\n\x1a\n", 8);
    uint8_t header[13];
    const quint32 w = quint32(width);
    const quint32 h = quint32(height);
    // Width and height, then 8 bits per channel, colour type 6 (RGBA) or 2 (RGB), and zeros for
    // the standard compression, the standard filter set and no interlacing.
    const uint8_t headerBytes[13] = {uint8_t(w >> 24),
                                     uint8_t(w >> 16),
                                     uint8_t(w >> 8),
                                     uint8_t(w),
                                     uint8_t(h >> 24),
                                     uint8_t(h >> 16),
                                     uint8_t(h >> 8),
                                     uint8_t(h),
                                     8,
                                     uint8_t(alpha ? 6 : 2),
                                     0,
                                     0,
                                     0};
    std::copy(headerBytes, headerBytes + 13, header);
    appendChunk(out, "IHDR", header, sizeof header);
    appendChunk(out, "IDAT", compressed.data(), compressedSize);
    appendChunk(out, "IEND", nullptr, 0);
    return out;
}

} // namespace PngEncoder
