/*
 * Writes, reads and hashes the visual settings of an annotation. The fill colour is the one
 * optional part: its key is left out when unset, and hashing records whether it is there. Colours
 * are passed on to CodableColor, while the other fields go straight through the JSON writer and
 * reader.
 */
#include "Models/Annotations/AnnotationStyle.h"

#include "Models/Annotations/ExactGeometry.h"
#include "Models/Annotations/JsonReader.h"
#include "Models/Annotations/JsonWriter.h"

// One shared instance, built with the type's default values on the first call and kept until the
// program ends. Callers get a const reference and must copy it to change anything.
const AnnotationStyle& AnnotationStyle::defaultStyle() {
    static const AnnotationStyle style;
    return style;
}

void AnnotationStyle::encode(JsonWriter& writer) const {
    writer.beginObject();
    writer.key(QStringLiteral("strokeColor"));
    strokeColor.encode(writer);
    // No null is written for a missing fill; decode accepts either form.
    if (fillColor) {
        writer.key(QStringLiteral("fillColor"));
        fillColor->encode(writer);
    }
    writer.field(QStringLiteral("strokeWidth"), strokeWidth);
    writer.field(QStringLiteral("opacity"), opacity);
    writer.field(QStringLiteral("fontSize"), fontSize);
    writer.field(QStringLiteral("fontName"), fontName);
    writer.field(QStringLiteral("hasShadow"), hasShadow);
    writer.field(QStringLiteral("shadowRadius"), shadowRadius);
    writer.field(QStringLiteral("cornerRadius"), cornerRadius);
    writer.field(QStringLiteral("isDashed"), isDashed);
    writer.endObject();
}

AnnotationStyle AnnotationStyle::decode(const QJsonValue& value, const QString& path) {
    const JsonReader reader(value, path);
    // Starts from the defaults, but each field except fillColor is assigned from the JSON below.
    // Only fillColor can keep its initial value, when its key is missing or null.
    AnnotationStyle style;
    style.strokeColor = CodableColor::decode(reader.member(QStringLiteral("strokeColor")),
                                             reader.pathOf(QStringLiteral("strokeColor")));
    // An explicit null counts as no fill, like a missing key.
    if (reader.contains(QStringLiteral("fillColor")) &&
        !reader.object().value(QStringLiteral("fillColor")).isNull()) {
        style.fillColor = CodableColor::decode(reader.member(QStringLiteral("fillColor")),
                                               reader.pathOf(QStringLiteral("fillColor")));
    }
    style.strokeWidth = reader.real(QStringLiteral("strokeWidth"));
    style.opacity = reader.real(QStringLiteral("opacity"));
    style.fontSize = reader.real(QStringLiteral("fontSize"));
    style.fontName = reader.text(QStringLiteral("fontName"));
    style.hasShadow = reader.flag(QStringLiteral("hasShadow"));
    style.shadowRadius = reader.real(QStringLiteral("shadowRadius"));
    style.cornerRadius = reader.real(QStringLiteral("cornerRadius"));
    style.isDashed = reader.flag(QStringLiteral("isDashed"));
    return style;
}

// Each step builds on the seed from the one before, so the order of the fields is part of the
// result.
size_t qHash(const AnnotationStyle& style, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, style.strokeColor);
    // Hashing the flag as well keeps a style without a fill on a different path from one whose
    // fill is set, whatever that colour is.
    seed = combine(seed, style.fillColor.has_value());
    if (style.fillColor)
        seed = combine(seed, *style.fillColor);
    // Real numbers go through hashReal, as they do for annotations and kinds, so one rule for
    // hashing them applies throughout.
    seed = hashReal(seed, style.strokeWidth);
    seed = hashReal(seed, style.opacity);
    seed = hashReal(seed, style.fontSize);
    seed = combine(seed, style.fontName);
    seed = combine(seed, style.hasShadow);
    seed = hashReal(seed, style.shadowRadius);
    seed = hashReal(seed, style.cornerRadius);
    return combine(seed, style.isDashed);
}
