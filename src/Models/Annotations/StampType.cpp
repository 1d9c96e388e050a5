/*
 * Converts stamp types to their coding names and back, lists them, and names the symbol image for
 * each. The coding names come from an array indexed by the enumeration, and the reverse search
 * compares against those same names.
 */
#include "Models/Annotations/StampType.h"

#include "Models/Annotations/RawValueLookup.h"

#include <QHashFunctions>

namespace {

// A new stamp goes in this list, in kNames at its enumerator's position, and in systemImage().
constexpr StampType kCases[] = {StampType::checkmark, StampType::xmark, StampType::star,
                                StampType::questionMark, StampType::exclamation};
// Indexed by the enumeration.
constexpr const char* kNames[] = {"checkmark", "xmark", "star", "questionMark", "exclamation"};

} // namespace

namespace StampTypes {

QString rawValue(StampType value) {
    return QString::fromLatin1(kNames[static_cast<int>(value)]);
}

std::optional<StampType> fromRawValue(const QString& raw) {
    return caseWithRawValue(kCases, raw, &rawValue);
}

QList<StampType> allCases() {
    return QList<StampType>(std::begin(kCases), std::end(kCases));
}

// Image names are kept apart from coding names: questionMark is coded as "questionMark" but drawn
// from "questionmark.circle.fill", so an image can be exchanged without affecting stored values.
QString systemImage(StampType value) {
    switch (value) {
    case StampType::checkmark:
        return QStringLiteral("checkmark.circle.fill");
    case StampType::xmark:
        return QStringLiteral("xmark.circle.fill");
    case StampType::star:
        return QStringLiteral("star.fill");
    case StampType::questionMark:
        return QStringLiteral("questionmark.circle.fill");
    case StampType::exclamation:
        return QStringLiteral("exclamationmark.circle.fill");
    }
    // Reached only by a value outside the enumeration.
    return QString();
}

} // namespace StampTypes

size_t qHash(StampType value, size_t seed) {
    return qHash(StampTypes::rawValue(value), seed);
}
