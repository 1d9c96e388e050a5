/*
 * Turns a stored colour into a paintable QColor, writes and reads its keyed JSON form, and hashes
 * it. Coding passes the numbers on unchanged; only the conversion to QColor limits them.
 */
#include "Models/Annotations/CodableColor.h"

#include "Models/Annotations/ExactGeometry.h"
#include "Models/Annotations/JsonReader.h"
#include "Models/Annotations/JsonWriter.h"

#include <QHashFunctions>

#include <algorithm>

namespace {

// Limits the value before narrowing it to float: 1.5 becomes 1 and -0.2 becomes 0.
float channel(double value) {
    return static_cast<float>(std::clamp(value, 0.0, 1.0));
}

} // namespace

QColor CodableColor::color() const {
    return QColor::fromRgbF(channel(red), channel(green), channel(blue), channel(alpha));
}

const CodableColor& CodableColor::yellow() {
    static const CodableColor value{1, 0.95, 0, 0.4};
    return value;
}

const CodableColor& CodableColor::white() {
    static const CodableColor value{1, 1, 1, 1};
    return value;
}

void CodableColor::encode(JsonWriter& writer) const {
    writer.beginObject();
    writer.field(QStringLiteral("red"), red);
    writer.field(QStringLiteral("green"), green);
    writer.field(QStringLiteral("blue"), blue);
    writer.field(QStringLiteral("alpha"), alpha);
    writer.endObject();
}

CodableColor CodableColor::decode(const QJsonValue& value, const QString& path) {
    const JsonReader reader(value, path);
    // Braced initialisers run left to right, so when several components are missing the error
    // names the first of them, starting with red.
    return CodableColor{reader.real(QStringLiteral("red")), reader.real(QStringLiteral("green")),
                        reader.real(QStringLiteral("blue")), reader.real(QStringLiteral("alpha"))};
}

// The seed is chained through the components, so their order counts; hashReal() folds -0.0 into
// 0.0, just as the comparison treats them as equal.
size_t qHash(const CodableColor& color, size_t seed) {
    seed = hashReal(seed, color.red);
    seed = hashReal(seed, color.green);
    seed = hashReal(seed, color.blue);
    return hashReal(seed, color.alpha);
}
