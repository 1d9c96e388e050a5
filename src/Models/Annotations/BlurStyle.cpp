/*
 * Converts blur styles to their names and back: a name is looked up by the enumeration's number,
 * and the reverse search tries the name of each listed case.
 */
#include "Models/Annotations/BlurStyle.h"

#include "Models/Annotations/RawValueLookup.h"

#include <QHashFunctions>

namespace {

constexpr BlurStyle kCases[] = {BlurStyle::pixelate, BlurStyle::solidFill};
// Indexed by the enumeration.
constexpr const char* kNames[] = {"pixelate", "solidFill"};

} // namespace

namespace BlurStyles {

QString rawValue(BlurStyle value) {
    return QString::fromLatin1(kNames[static_cast<int>(value)]);
}

std::optional<BlurStyle> fromRawValue(const QString& raw) {
    return caseWithRawValue(kCases, raw, &rawValue);
}

} // namespace BlurStyles

// Equal styles have equal names, so hashing the name agrees with ==.
size_t qHash(BlurStyle value, size_t seed) {
    return qHash(BlurStyles::rawValue(value), seed);
}
