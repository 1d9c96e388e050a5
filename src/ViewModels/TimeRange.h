#pragma once

// A closed range of seconds on a movie's timeline: both bounds belong to it.
struct TimeRange {
    double lowerBound = 0;
    double upperBound = 0;

    bool contains(double t) const { return lowerBound <= t && t <= upperBound; }
    bool operator==(const TimeRange&) const = default;
};
