#pragma once

#include <QString>

// Texts that the settings tabs show for stored values. Numbers never go through the C
// library's locale.
namespace SettingsText {

// The first letter of each word upper-case and the other letters lower-case: "original" gives
// "Original", "1080p" gives "1080P".
QString capitalized(const QString& text);

// The value without its fraction ("16" for 16.9). A value that has no such integer (not
// finite, or outside the 64-bit range) is shown as the number it is ("inf", "1e+30").
QString wholeNumber(double value);

QString strokeWidth(double value); // "3.0"
QString fontSize(double value);    // "16 pt"
QString gridSize(double value);    // "10 px"

} // namespace SettingsText
