#pragma once

#include <QList>
#include <QString>

#include <optional>

// The head drawn at an arrow's end.
enum class ArrowHeadStyle { standard, open, filled, circle, none };

namespace ArrowHeadStyles {
// The case's name, which is also its coding form.
QString rawValue(ArrowHeadStyle value);
// The case named by `raw`, or none for an unknown name.
std::optional<ArrowHeadStyle> fromRawValue(const QString& raw);
// Every case, in declaration order.
QList<ArrowHeadStyle> allCases();
} // namespace ArrowHeadStyles

size_t qHash(ArrowHeadStyle value, size_t seed = 0);
