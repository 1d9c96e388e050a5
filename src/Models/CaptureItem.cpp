/*
 * Turns capture records into JSON and hash values, and capture types into their stored texts and
 * back. The type texts are spelled out in one place, rawValue(), which both toJson() and the
 * reverse lookup use, so the two directions cannot drift apart.
 */
#include "Models/CaptureItem.h"

#include <QHashFunctions>
#include <QJsonArray>

namespace CaptureTypes {

QString rawValue(CaptureType type) {
    switch (type) {
    case CaptureType::screenshot:
        return QStringLiteral("screenshot");
    case CaptureType::recording:
        return QStringLiteral("recording");
    }
    // Reached only by a value cast from outside the enumerators.
    return QString();
}

// Matches exactly, case included: "Screenshot" gives nullopt.
std::optional<CaptureType> fromRawValue(const QString& raw) {
    for (CaptureType type : allCases()) {
        if (rawValue(type) == raw)
            return type;
    }
    return std::nullopt;
}

// A new enumerator must be added here too, or fromRawValue() will not find its text.
QList<CaptureType> allCases() {
    return {CaptureType::screenshot, CaptureType::recording};
}

} // namespace CaptureTypes

namespace {

QString uuidText(const QUuid& id) {
    return id.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QJsonObject CaptureItem::toJson() const {
    QJsonObject object;
    object.insert(QStringLiteral("id"), uuidText(id));
    object.insert(QStringLiteral("title"), title);
    object.insert(QStringLiteral("createdAt"), createdAt.toString(Qt::ISODateWithMs));
    object.insert(QStringLiteral("fileURL"), fileURL.toString());
    // An absent thumbnail leaves the key out instead of writing a null or empty text.
    if (thumbnailURL)
        object.insert(QStringLiteral("thumbnailURL"), thumbnailURL->toString());
    object.insert(QStringLiteral("type"), CaptureTypes::rawValue(type));
    object.insert(QStringLiteral("width"), width);
    object.insert(QStringLiteral("height"), height);
    object.insert(QStringLiteral("tags"), QJsonArray::fromStringList(tags));
    object.insert(QStringLiteral("isFavorite"), isFavorite);
    if (folderID)
        object.insert(QStringLiteral("folderID"), uuidText(*folderID));
    return object;
}

// Covers the same fields as operator==, so equal items hash alike. Changing a field of an item
// that is a key in a hash makes it unfindable there.
size_t qHash(const CaptureItem& item, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, item.id);
    seed = combine(seed, item.title);
    seed = combine(seed, item.createdAt);
    seed = combine(seed, item.fileURL);
    // Mixing in the presence flag keeps an absent URL distinct from a present but empty one.
    seed = combine(seed, item.thumbnailURL.has_value());
    if (item.thumbnailURL)
        seed = combine(seed, *item.thumbnailURL);
    seed = combine(seed, static_cast<int>(item.type));
    seed = combine(seed, item.width);
    seed = combine(seed, item.height);
    seed = combine(seed, item.tags);
    seed = combine(seed, item.isFavorite);
    seed = combine(seed, item.folderID.has_value());
    if (item.folderID)
        seed = combine(seed, *item.folderID);
    return seed;
}
