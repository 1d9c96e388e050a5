#pragma once

#include <QColor>
#include <QJsonValue>

class JsonWriter;

// A colour as sRGB red, green, blue and alpha numbers, nominally 0 to 1. Values are stored as
// given: nothing clamps them, so an editor may hold 1.5 and read back 1.5.
struct CodableColor {
    double red = 0;
    double green = 0;
    double blue = 0;
    double alpha = 1;

    // The display colour; out-of-range components are clamped only here, for painting.
    QColor color() const;

    // A translucent highlighter yellow (1, 0.95, 0, 0.4).
    static const CodableColor& yellow();
    // Opaque white.
    static const CodableColor& white();

    // Keyed form {"red", "green", "blue", "alpha"}; both throw CodingError.
    void encode(JsonWriter& writer) const;
    static CodableColor decode(const QJsonValue& value, const QString& path);

    // Numeric comparison: a colour holding NaN is unequal to itself.
    bool operator==(const CodableColor&) const = default;
};

size_t qHash(const CodableColor& color, size_t seed = 0);
