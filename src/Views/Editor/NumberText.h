#pragma once

#include <QString>

#include <optional>

// Numbers in the editor's text fields, independent of the C library's locale.
namespace NumberText {

// Up to two decimals, trailing zeros dropped, no grouping: 12, 2.5, -0.25.
QString format(double value);

// The number typed in `text`, or none for text that is not a finite number ("nan", "inf",
// "1e999", "abc" and the empty text are refused).
std::optional<double> parse(const QString& text);

} // namespace NumberText
