/*
 * Moves, serialises, compares and hashes a single annotation. Encoding and decoding walk the same
 * keys and hand the kind and the style to their own encode and decode, so each nested object is
 * written and read by the type that owns it. On the way in, a path travels down with the JSON
 * value so that an error can name the place it came from. Equality and hashing cover the same
 * fields.
 */
#include "Models/Annotations/Annotation.h"

#include "Models/Annotations/CodingError.h"
#include "Models/Annotations/ExactGeometry.h"
#include "Models/Annotations/JsonReader.h"
#include "Models/Annotations/JsonWriter.h"

#include <QJsonDocument>

Annotation::Annotation(QUuid id, AnnotationKind kind, QPointF position, QSizeF size,
                       double rotation, qint64 zIndex, AnnotationStyle style)
    : id(id)
    , kind(std::move(kind))
    , position(position)
    , size(size)
    , rotation(rotation)
    , zIndex(zIndex)
    , style(std::move(style)) {}

Annotation Annotation::translated(const QPointF& delta) const {
    Annotation moved = *this;
    moved.position += delta;
    // The kind holds its own canvas coordinates, so it needs the same shift as the position. With
    // a delta of (5, 0), bounds at (10, 10) go to (15, 10) and an arrow starting at (10, 10)
    // starts at (15, 10) too.
    moved.kind = kind.translated(delta);
    return moved;
}

void Annotation::encode(JsonWriter& writer) const {
    writer.beginObject();
    writer.field(QStringLiteral("id"), id.toString(QUuid::WithoutBraces).toUpper());
    // A bare key must be followed directly by its value, here the whole object that the kind
    // writes. The same holds for the style below.
    writer.key(QStringLiteral("kind"));
    kind.encode(writer);
    writer.field(QStringLiteral("position"), position);
    writer.field(QStringLiteral("size"), size);
    writer.field(QStringLiteral("rotation"), rotation);
    writer.field(QStringLiteral("zIndex"), zIndex);
    writer.key(QStringLiteral("style"));
    style.encode(writer);
    writer.endObject();
}

Annotation Annotation::decode(const QJsonValue& value, const QString& path) {
    const JsonReader reader(value, path);
    const QString idText = reader.text(QStringLiteral("id"));
    const QUuid id = QUuid::fromString(idText);
    // fromString returns the null UUID both for malformed text and for text that really spells it.
    // Comparing with the unbraced spelling tells the two apart, so only malformed text is refused
    // there.
    if (id.isNull() && idText != QUuid().toString(QUuid::WithoutBraces)) {
        throw CodingError(CodingError::Case::dataCorrupted, reader.pathOf(QStringLiteral("id")),
                          QStringLiteral("Attempted to decode UUID from invalid UUID string."));
    }
    // C++ does not fix the order in which these arguments are evaluated, so when several fields
    // are bad, which of their errors is thrown is not fixed either.
    return Annotation(id,
                      AnnotationKind::decode(reader.member(QStringLiteral("kind")),
                                             reader.pathOf(QStringLiteral("kind"))),
                      reader.point(QStringLiteral("position")), reader.size(QStringLiteral("size")),
                      reader.real(QStringLiteral("rotation")),
                      reader.integer(QStringLiteral("zIndex")),
                      AnnotationStyle::decode(reader.member(QStringLiteral("style")),
                                              reader.pathOf(QStringLiteral("style"))));
}

QByteArray Annotation::toJson() const {
    JsonWriter writer;
    encode(writer);
    return writer.bytes();
}

Annotation Annotation::fromJson(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError) {
        throw CodingError(CodingError::Case::dataCorrupted, QString(),
                          QStringLiteral("The given data was not valid JSON: %1 at offset %2.")
                              .arg(error.errorString())
                              .arg(error.offset));
    }
    if (!document.isObject()) {
        throw CodingError(CodingError::Case::typeMismatch, QString(),
                          QStringLiteral("Expected an object but found an array instead."));
    }
    // The empty path stands for the root; the paths given to the kind and the style are derived
    // from it.
    return decode(document.object(), QString());
}

// Position and size go through exactlyEqual because Qt's own == for points and sizes is
// approximate and could take a tiny move for no change.
bool Annotation::operator==(const Annotation& other) const {
    return id == other.id && kind == other.kind && exactlyEqual(position, other.position) &&
           exactlyEqual(size, other.size) && rotation == other.rotation && zIndex == other.zIndex &&
           style == other.style;
}

// A field hashed here but left out of operator== would let equal annotations hash differently,
// which breaks look-ups in hashed containers.
size_t qHash(const Annotation& annotation, size_t seed) {
    QtPrivate::QHashCombine combine;
    seed = combine(seed, annotation.id);
    seed = combine(seed, annotation.kind);
    seed = hashPoint(seed, annotation.position);
    seed = hashSize(seed, annotation.size);
    seed = hashReal(seed, annotation.rotation);
    seed = combine(seed, annotation.zIndex);
    return combine(seed, annotation.style);
}
