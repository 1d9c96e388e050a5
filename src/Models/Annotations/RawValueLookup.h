#pragma once

#include <QString>

#include <optional>

// The case of `cases` whose raw value is `raw`, or none.
template <typename Enum, size_t N>
std::optional<Enum> caseWithRawValue(const Enum (&cases)[N], const QString& raw,
                                     QString (*rawValue)(Enum)) {
    for (Enum value : cases) {
        if (rawValue(value) == raw)
            return value;
    }
    return std::nullopt;
}
