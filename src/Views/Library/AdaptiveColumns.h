#pragma once

// As many columns as fit a width, each between a minimum and a maximum width, a fixed spacing
// apart; a row that cannot fill the width at the maximum is centred.
struct AdaptiveColumns {
    int count = 1;
    double width = 0;
    double left = 0; // of the first column, from the left edge of `available`

    static AdaptiveColumns fit(double available, double minimum, double maximum, double spacing);
};
