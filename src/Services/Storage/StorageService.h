#pragma once

#include "Models/CaptureItem.h"

#include <QImage>
#include <QObject>
#include <QString>

#include <optional>

// Writes captured images as PNG files with a thumbnail beside them and describes the result as
// a CaptureItem. It writes files only; the store is someone else's business.
class StorageService : public QObject {
    Q_OBJECT

public:
    // The instance over the user's XDG data folder.
    static StorageService& shared();

    StorageService(const QString& capturesDirectory, const QString& thumbnailsDirectory);

    // Writes the capture and its thumbnail; throws StorageError. Files are written atomically
    // and never replace an existing file.
    CaptureItem save(const QImage& image, CaptureType type);

    // At most `maxWidth` wide with the image's aspect, never enlarged; none when the image is
    // less than a pixel wide or the thumbnail would have no rows.
    static std::optional<QImage> generateThumbnail(const QImage& image, double maxWidth);

    // The current local time as yyyy-MM-dd_HH-mm-ss.
    static QString fileTimestamp();

private:
    QString m_capturesDirectory;
    QString m_thumbnailsDirectory;
};
