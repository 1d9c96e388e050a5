#pragma once

#include <QList>
#include <QString>

#include <optional>

// The symbol a stamp shows.
enum class StampType { checkmark, xmark, star, questionMark, exclamation };

namespace StampTypes {
// The case's name, which is also its coding form.
QString rawValue(StampType value);
// The case named by `raw`, or none for an unknown name.
std::optional<StampType> fromRawValue(const QString& raw);
// Every case, in declaration order.
QList<StampType> allCases();
// Name of the symbol image drawn for the stamp ("checkmark.circle.fill").
QString systemImage(StampType value);
} // namespace StampTypes

size_t qHash(StampType value, size_t seed = 0);
