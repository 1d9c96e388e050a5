#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>
#include <QUrl>
#include <QUuid>

#include <optional>

// "screenshot" or "recording"; the same texts are what a stored capture's `type` holds.
enum class CaptureType { screenshot, recording };

namespace CaptureTypes {
QString rawValue(CaptureType type);
std::optional<CaptureType> fromRawValue(const QString& raw);
QList<CaptureType> allCases();
} // namespace CaptureTypes

// The value record of one saved capture.
struct CaptureItem {
    QUuid id;
    QString title;
    QDateTime createdAt;
    QUrl fileURL;
    std::optional<QUrl> thumbnailURL;
    CaptureType type = CaptureType::screenshot;
    int width = 0;
    int height = 0;
    QStringList tags;
    bool isFavorite = false;
    std::optional<QUuid> folderID;

    bool operator==(const CaptureItem&) const = default;

    // Keyed form: the field names in declaration order; absent optionals are left out.
    QJsonObject toJson() const;
};

size_t qHash(const CaptureItem& item, size_t seed = 0);

Q_DECLARE_METATYPE(CaptureItem)
