#pragma once

#include "Models/Annotations/CodableColor.h"

#include <QJsonValue>
#include <QString>

#include <optional>

class JsonWriter;

// Colours, widths, font and flags of one annotation. No field is limited to a range.
struct AnnotationStyle {
    CodableColor strokeColor{1, 0, 0, 1};
    std::optional<CodableColor> fillColor; // absent: no fill
    double strokeWidth = 3;
    double opacity = 1; // nominally 0 to 1
    double fontSize = 16;
    QString fontName = QStringLiteral("Helvetica Neue");
    bool hasShadow = false;
    double shadowRadius = 4;
    double cornerRadius = 0;
    bool isDashed = false;

    // Red stroke 3 points wide, no fill, opaque, 16-point "Helvetica Neue", no shadow.
    static const AnnotationStyle& defaultStyle();

    // Keyed form; "fillColor" is written only when present. Both throw CodingError.
    void encode(JsonWriter& writer) const;
    static AnnotationStyle decode(const QJsonValue& value, const QString& path);

    bool operator==(const AnnotationStyle&) const = default;
};

size_t qHash(const AnnotationStyle& style, size_t seed = 0);
