#pragma once

#include <QList>
#include <QString>

#include <optional>

// How a blur region hides what is under it.
enum class BlurStyle { pixelate, solidFill };

namespace BlurStyles {
// The case's name, which is also its coding form.
QString rawValue(BlurStyle value);
// The case named by `raw`, or none for an unknown name.
std::optional<BlurStyle> fromRawValue(const QString& raw);
} // namespace BlurStyles

size_t qHash(BlurStyle value, size_t seed = 0);
