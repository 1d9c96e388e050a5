#pragma once

#include <QList>
#include <QString>

#include <optional>

// How the library's centre column shows the captures: a grid of cards or a list of rows.
enum class DisplayMode { grid, list };

namespace DisplayModes {

// Every mode, in the order the display-mode picker shows them.
QList<DisplayMode> allCases();
// "grid", "list".
QString rawValue(DisplayMode mode);
// Exactly "grid" or "list"; anything else (another case of letters, "") is none.
std::optional<DisplayMode> fromRawValue(const QString& raw);
// The symbol the picker shows for the mode.
QString icon(DisplayMode mode);

} // namespace DisplayModes
