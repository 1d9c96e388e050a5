/*
 * Encodes a captured image as PNG, stores it under a new name and adds a reduced copy.
 * StorageService::save picks a name, and writeNewFile puts the bytes in place without replacing
 * anything; a name clash leads to another try. A failure on the capture itself throws, while a
 * failure on the thumbnail only leaves its URL unset. The instance holds just the two folder
 * paths.
 */
#include "Services/Storage/StorageService.h"

#include "Platform/ScreenCapture/PngEncoder.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/StorageError.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QPainter>
#include <QUuid>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>

namespace {

constexpr double thumbnailMaxWidth = 300;
// A clash of names takes a new UUID; this many clashes in a row means something else is wrong.
constexpr int maxNameAttempts = 16;

enum class WriteResult { written, exists, createFailed, finalizeFailed };

// write may take fewer bytes than offered: of 100 bytes it may accept 60, and the next round
// offers the remaining 40. A call interrupted by a signal before writing anything is repeated.
bool writeAll(int fd, const QByteArray& bytes) {
    const char* data = bytes.constData();
    qsizetype left = bytes.size();
    while (left > 0) {
        const ssize_t n = ::write(fd, data, size_t(left));
        if (n < 0 && errno == EINTR)
            continue;
        // Zero counts as failure too, since a write that makes no progress would keep the loop
        // running.
        if (n <= 0)
            return false;
        data += n;
        left -= n;
    }
    return true;
}

// Writes `bytes` to a hidden temporary file beside `path`, then moves it into place only if
// nothing is there yet, so a reader never sees half a file and nothing is overwritten.
WriteResult writeNewFile(const QString& path, const QByteArray& bytes) {
    // The temporary file must share the target's folder, because neither a rename nor a hard link
    // can cross file systems. The UUID keeps parallel writers from meeting on one temporary name.
    const QString temporary = QFileInfo(path).dir().filePath(
        QStringLiteral(".%1.%2.tmp")
            .arg(QFileInfo(path).fileName(), QUuid::createUuid().toString(QUuid::Id128)));
    const QByteArray temporaryName = QFile::encodeName(temporary);
    const QByteArray finalName = QFile::encodeName(path);
    // O_EXCL makes the open fail if the name exists, so the unlinks below remove a file that this
    // call created. The process's umask narrows the 0666.
    const int fd = ::open(temporaryName.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd < 0)
        return WriteResult::createFailed;
    // The data is flushed to disk before the file gets its final name, so that a crash does not
    // leave that name on incomplete content.
    const bool ok = writeAll(fd, bytes) && ::fsync(fd) == 0;
    // close comes first in the condition so that the descriptor is released even after a failed
    // write. Its own error counts as well, as some file systems report write errors only then.
    if (::close(fd) != 0 || !ok) {
        ::unlink(temporaryName.constData());
        return WriteResult::finalizeFailed;
    }
    // RENAME_NOREPLACE checks and moves in one step; a separate existence test would leave a gap
    // in which another process could create the file.
    int rc = ::renameat2(AT_FDCWD, temporaryName.constData(), AT_FDCWD, finalName.constData(),
                         RENAME_NOREPLACE);
    if (rc != 0 && (errno == EINVAL || errno == ENOSYS)) {
        // A file system without no-replace renames: a hard link fails just as well on a clash.
        rc = ::link(temporaryName.constData(), finalName.constData());
        ::unlink(temporaryName.constData());
    }
    if (rc != 0) {
        const bool clash = errno == EEXIST;
        ::unlink(temporaryName.constData());
        return clash ? WriteResult::exists : WriteResult::finalizeFailed;
    }
    return WriteResult::written;
}

} // namespace

StorageService& StorageService::shared() {
    // The paths are read once, at the first call, so later changes to the XDG variables do not
    // reach this instance.
    static StorageService* instance =
        new StorageService(AppPaths::capturesDirectory(), AppPaths::thumbnailsDirectory());
    return *instance;
}

StorageService::StorageService(const QString& capturesDirectory, const QString& thumbnailsDirectory)
    : m_capturesDirectory(capturesDirectory)
    , m_thumbnailsDirectory(thumbnailsDirectory) {
    QDir().mkpath(m_capturesDirectory);
    QDir().mkpath(m_thumbnailsDirectory);
}

QString StorageService::fileTimestamp() {
    // Fixed-width fields from year to second make names sort by local time. Two captures can share
    // a second, which is why save adds part of a UUID.
    return QDateTime::currentDateTime().toString(QStringLiteral("yyyy-MM-dd_HH-mm-ss"));
}

std::optional<QImage> StorageService::generateThumbnail(const QImage& image, double maxWidth) {
    const int w = image.width();
    const int h = image.height();
    if (image.isNull() || w < 1)
        return std::nullopt;
    // The cap at 1.0 prevents enlarging. A 1920 x 1080 image with maxWidth 300 gets the scale
    // 0.15625 and becomes 300 x 168, as the fraction of 168.75 is dropped.
    const double scale = std::min(maxWidth / double(w), 1.0);
    const int thumbWidth = int(scale * double(w));
    const int thumbHeight = int(scale * double(h));
    // Very flat images end here: 3000 x 5 at maxWidth 300 would be 0.5 rows high, which truncates
    // to 0.
    if (thumbWidth < 1 || thumbHeight < 1)
        return std::nullopt;
    QImage thumbnail(thumbWidth, thumbHeight, QImage::Format_ARGB32_Premultiplied);
    if (thumbnail.isNull())
        return std::nullopt;
    // A new QImage has uninitialised pixels, and drawing blends onto them, so transparent parts of
    // the source would show garbage.
    thumbnail.fill(Qt::transparent);
    QPainter painter(&thumbnail);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawImage(QRectF(0, 0, thumbWidth, thumbHeight), image);
    // Ends painting before the image is handed out, so no painter is still active on it.
    painter.end();
    return thumbnail;
}

CaptureItem StorageService::save(const QImage& image, CaptureType type) {
    // The folders may have been removed since start-up.
    QDir().mkpath(m_capturesDirectory);
    QDir().mkpath(m_thumbnailsDirectory);

    // Encoded once, ahead of the loop, so a name clash costs only another file write.
    const QByteArray png = PngEncoder::encode(image);
    if (png.isEmpty())
        throw StorageError::saveFailed(QStringLiteral("Could not finalize image"));

    const QString timestamp = fileTimestamp();
    for (int attempt = 0; attempt < maxNameAttempts; ++attempt) {
        const QUuid id = QUuid::createUuid();
        // The first eight hex digits of the UUID end the name, as in
        // <timestamp>_screenshot_1A2B3C4D.png. With so few digits a clash is unlikely but
        // possible, hence the loop.
        const QString fileName = QStringLiteral("%1_%2_%3.png")
                                     .arg(timestamp, CaptureTypes::rawValue(type),
                                          id.toString(QUuid::WithoutBraces).toUpper().left(8));
        const QString filePath = QDir(m_capturesDirectory).filePath(fileName);
        const QString thumbnailPath =
            QDir(m_thumbnailsDirectory).filePath(QStringLiteral("thumb_") + fileName);
        // Checked before the capture is written, so that a capture and its thumbnail can share one
        // base name.
        if (QFileInfo::exists(thumbnailPath))
            continue;

        switch (writeNewFile(filePath, png)) {
        case WriteResult::exists:
            // continue moves the for loop on to a new UUID, whereas the break below leaves just
            // the switch.
            continue;
        case WriteResult::createFailed:
            throw StorageError::saveFailed(QStringLiteral("Could not create image destination"));
        case WriteResult::finalizeFailed:
            throw StorageError::saveFailed(QStringLiteral("Could not finalize image"));
        case WriteResult::written:
            break;
        }

        // The capture is on disk by now, so a thumbnail that cannot be made or written is not
        // treated as an error.
        std::optional<QUrl> thumbnailURL;
        if (const std::optional<QImage> thumbnail = generateThumbnail(image, thumbnailMaxWidth)) {
            const QByteArray thumbnailPng = PngEncoder::encode(*thumbnail);
            if (!thumbnailPng.isEmpty() &&
                writeNewFile(thumbnailPath, thumbnailPng) == WriteResult::written)
                thumbnailURL = QUrl::fromLocalFile(thumbnailPath);
        }

        CaptureItem item;
        item.id = id;
        item.title = fileName;
        item.createdAt = QDateTime::currentDateTime();
        item.fileURL = QUrl::fromLocalFile(filePath);
        item.thumbnailURL = thumbnailURL;
        item.type = type;
        // The size is that of the full image in pixels, not of the thumbnail.
        item.width = image.width();
        item.height = image.height();
        return item;
    }
    // Reached when every attempt met a name already taken.
    throw StorageError::saveFailed(QStringLiteral("Could not create image destination"));
}
