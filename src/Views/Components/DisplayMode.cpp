/*
 * Maps display modes to their text form and symbol; parsing runs the text mapping backwards, so
 * the two cannot drift apart.
 */
#include "Views/Components/DisplayMode.h"

namespace DisplayModes {

QList<DisplayMode> allCases() {
    // A mode left out here would also fail to parse in fromRawValue.
    return {DisplayMode::grid, DisplayMode::list};
}

QString rawValue(DisplayMode mode) {
    return mode == DisplayMode::grid ? "grid" : "list";
}

std::optional<DisplayMode> fromRawValue(const QString& raw) {
    for (DisplayMode mode : allCases()) {
        if (rawValue(mode) == raw)
            return mode;
    }
    return std::nullopt;
}

QString icon(DisplayMode mode) {
    return mode == DisplayMode::grid ? "square.grid.2x2" : "list.bullet";
}

} // namespace DisplayModes
