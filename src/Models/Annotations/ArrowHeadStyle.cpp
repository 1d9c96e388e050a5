#include "Models/Annotations/ArrowHeadStyle.h"

#include "Models/Annotations/RawValueLookup.h"

#include <QHashFunctions>

namespace {

constexpr ArrowHeadStyle kCases[] = {ArrowHeadStyle::standard, ArrowHeadStyle::open,
                                     ArrowHeadStyle::filled, ArrowHeadStyle::circle,
                                     ArrowHeadStyle::none};

} // namespace

namespace ArrowHeadStyles {

QString rawValue(ArrowHeadStyle value) {
    switch (value) {
    case ArrowHeadStyle::standard:
        return QStringLiteral("standard");
    case ArrowHeadStyle::open:
        return QStringLiteral("open");
    case ArrowHeadStyle::filled:
        return QStringLiteral("filled");
    case ArrowHeadStyle::circle:
        return QStringLiteral("circle");
    case ArrowHeadStyle::none:
        return QStringLiteral("none");
    }
    return QString();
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
