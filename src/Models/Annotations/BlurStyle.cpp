#include "Models/Annotations/BlurStyle.h"

#include "Models/Annotations/RawValueLookup.h"

#include <QHashFunctions>

namespace {

constexpr BlurStyle kCases[] = {BlurStyle::pixelate, BlurStyle::solidFill};

} // namespace

namespace BlurStyles {

QString rawValue(BlurStyle value) {
    switch (value) {
    case BlurStyle::pixelate:
        return QStringLiteral("pixelate");
    case BlurStyle::solidFill:
        return QStringLiteral("solidFill");
    }
    return QString();
}

std::optional<BlurStyle> fromRawValue(const QString& raw) {
    return caseWithRawValue(kCases, raw, &rawValue);
}

} // namespace BlurStyles

size_t qHash(BlurStyle value, size_t seed) {
    return qHash(BlurStyles::rawValue(value), seed);
}
