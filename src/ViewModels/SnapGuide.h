#pragma once

#include <QHashFunctions>
#include <QUuid>

// One alignment line found while an annotation is moved.
struct SnapGuide {
    enum class Orientation {
        horizontal, // a line of constant y
        vertical,   // a line of constant x
    };

    QUuid id; // a new identifier for every guide made
    Orientation orientation = Orientation::vertical;
    double position = 0; // the line's x or y in canvas points times the snap scale
};

inline size_t qHash(SnapGuide::Orientation orientation, size_t seed = 0) {
    return qHash(static_cast<int>(orientation), seed);
}
