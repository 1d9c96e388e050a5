/*
 * Finds the largest column count that fits at the minimum width, then widens the columns and
 * centres what is left over.
 */
#include "Views/Library/AdaptiveColumns.h"

#include <algorithm>
#include <cmath>

AdaptiveColumns AdaptiveColumns::fit(double available, double minimum, double maximum,
                                     double spacing) {
    AdaptiveColumns columns;
    available = std::max(0.0, available);
    // One extra spacing on both sides of the division makes up for the last column having none:
    // 500 wide, minimum 150, spacing 10 gives 510 / 160, so 3 columns of 160.
    columns.count =
        std::max(1, static_cast<int>(std::floor((available + spacing) / (minimum + spacing))));
    const double share = (available - spacing * (columns.count - 1)) / columns.count;
    // Narrower than the minimum only when not even one column fits.
    columns.width = std::min(maximum, std::max(share, std::min(minimum, available)));
    const double used = columns.count * columns.width + (columns.count - 1) * spacing;
    columns.left = std::max(0.0, (available - used) / 2);
    return columns;
}
