/*
 * Converts arrow head styles to their names and back, and lists them. A name is read by the
 * enumeration's number and the reverse search compares against those same names, so both
 * directions agree.
 */
#include "Models/Annotations/ArrowHeadStyle.h"

#include "Models/Annotations/RawValueLookup.h"

#include <QHashFunctions>

namespace {

// A new case needs an entry here as well as in kNames: without it neither fromRawValue() nor
// allCases() would yield the case.
constexpr ArrowHeadStyle kCases[] = {ArrowHeadStyle::standard, ArrowHeadStyle::open,
                                     ArrowHeadStyle::filled, ArrowHeadStyle::circle,
                                     ArrowHeadStyle::none};
// Indexed by the enumeration.
constexpr const char* kNames[] = {"standard", "open", "filled", "circle", "none"};

} // namespace

namespace ArrowHeadStyles {

QString rawValue(ArrowHeadStyle value) {
    return QString::fromLatin1(kNames[static_cast<int>(value)]);
}

std::optional<ArrowHeadStyle> fromRawValue(const QString& raw) {
    return caseWithRawValue(kCases, raw, &rawValue);
}

QList<ArrowHeadStyle> allCases() {
    return QList<ArrowHeadStyle>(std::begin(kCases), std::end(kCases));
}

} // namespace ArrowHeadStyles

size_t qHash(ArrowHeadStyle value, size_t seed) {
    return qHash(ArrowHeadStyles::rawValue(value), seed);
}
