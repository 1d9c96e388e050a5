/*
 * Turns an annotation's kind into JSON and back, and moves, compares and hashes its payload. The
 * kind is a variant whose index doubles as the Case value and as the position in the name table,
 * so those three orders must stay identical. Writing visits the variant and picks an encodePayload
 * overload by type; reading finds the case from the one recognised key and lets decodePayload
 * switch on it. Hashing mixes in the case first and then visits the payload.
 */
#include "Models/Annotations/AnnotationKind.h"

#include "Models/Annotations/CodingError.h"
#include "Models/Annotations/ExactGeometry.h"
#include "Models/Annotations/JsonReader.h"
#include "Models/Annotations/JsonWriter.h"

#include <QHashFunctions>

namespace {

// The position of each name is its Case value, so inserting or reordering here must be matched in
// Case and in the variant. The names are also the JSON keys, so changing one makes JSON written
// with the old name unreadable.
const QStringList& caseNames() {
    static const QStringList names = {
        QStringLiteral("arrow"),     QStringLiteral("rectangle"), QStringLiteral("ellipse"),
        QStringLiteral("line"),      QStringLiteral("text"),      QStringLiteral("callout"),
        QStringLiteral("highlight"), QStringLiteral("blur"),      QStringLiteral("stamp"),
        QStringLiteral("magnify"),   QStringLiteral("fill")};
    return names;
}

// Enum is deduced from the converter passed in, so callers never name it. Text that the converter
// does not know becomes a dataCorrupted error carrying the path of the key, instead of falling
// back to a default.
template <typename Enum>
Enum enumValue(const JsonReader& reader, const QString& key,
               std::optional<Enum> (*fromRawValue)(const QString&)) {
    const QString raw = reader.text(key);
    if (const std::optional<Enum> value = fromRawValue(raw))
        return *value;
    throw CodingError(CodingError::Case::dataCorrupted, reader.pathOf(key),
                      QStringLiteral("Cannot initialize from invalid value \"%1\".").arg(raw));
}

// The encodePayload overloads write only the fields; encode opens and closes the object around
// them. Each variant alternative needs an overload, or the visit in encode does not compile.
void encodePayload(JsonWriter& writer, const AnnotationKind::Arrow& arrow) {
    writer.field(QStringLiteral("start"), arrow.start);
    writer.field(QStringLiteral("end"), arrow.end);
    writer.field(QStringLiteral("headStyle"), ArrowHeadStyles::rawValue(arrow.headStyle));
    writer.field(QStringLiteral("curved"), arrow.curved);
}

// Kinds without fields add nothing, yet still appear as an empty object, as in {"rectangle":{}}.
void encodePayload(JsonWriter&, const AnnotationKind::Rectangle&) {}
void encodePayload(JsonWriter&, const AnnotationKind::Ellipse&) {}
void encodePayload(JsonWriter&, const AnnotationKind::Highlight&) {}

void encodePayload(JsonWriter& writer, const AnnotationKind::Line& line) {
    writer.key(QStringLiteral("points"));
    writer.beginArray();
    for (const QPointF& point : line.points)
        writer.value(point);
    writer.endArray();
}

void encodePayload(JsonWriter& writer, const AnnotationKind::Text& text) {
    writer.field(QStringLiteral("content"), text.content);
}

void encodePayload(JsonWriter& writer, const AnnotationKind::Callout& callout) {
    writer.field(QStringLiteral("content"), callout.content);
    // Without a number the key is left out altogether, which decodePayload reads back as an empty
    // optional.
    if (callout.stepNumber)
        writer.field(QStringLiteral("stepNumber"), *callout.stepNumber);
}

void encodePayload(JsonWriter& writer, const AnnotationKind::Blur& blur) {
    writer.field(QStringLiteral("blurStyle"), BlurStyles::rawValue(blur.blurStyle));
    writer.field(QStringLiteral("radius"), blur.radius);
}

void encodePayload(JsonWriter& writer, const AnnotationKind::Stamp& stamp) {
    writer.field(QStringLiteral("stampType"), StampTypes::rawValue(stamp.stampType));
}

void encodePayload(JsonWriter& writer, const AnnotationKind::Magnify& magnify) {
    writer.field(QStringLiteral("zoomLevel"), magnify.zoomLevel);
}

void encodePayload(JsonWriter& writer, const AnnotationKind::Fill& fill) {
    writer.key(QStringLiteral("targetColor"));
    fill.targetColor.encode(writer);
}

// Values inside braces are read from left to right, so for an arrow a bad start is reported before
// a bad end. Each branch returns a payload struct that converts to AnnotationKind, and its type
// alone sets the resulting case.
AnnotationKind decodePayload(AnnotationKind::Case kindCase, const JsonReader& r) {
    using K = AnnotationKind;
    switch (kindCase) {
    case K::Case::arrow:
        return K::Arrow{r.point(QStringLiteral("start")), r.point(QStringLiteral("end")),
                        enumValue(r, QStringLiteral("headStyle"), &ArrowHeadStyles::fromRawValue),
                        r.flag(QStringLiteral("curved"))};
    case K::Case::rectangle:
        return K::Rectangle{};
    case K::Case::ellipse:
        return K::Ellipse{};
    case K::Case::line:
        return K::Line{r.points(QStringLiteral("points"))};
    case K::Case::text:
        return K::Text{r.text(QStringLiteral("content"))};
    case K::Case::callout: {
        K::Callout callout{r.text(QStringLiteral("content")), std::nullopt};
        // Looked up directly on the object because the field is optional: a missing key gives
        // undefined, and both that and null leave the number empty. Anything else has to pass the
        // reader's integer check.
        const QJsonValue step = r.object().value(QStringLiteral("stepNumber"));
        if (!step.isUndefined() && !step.isNull())
            callout.stepNumber = r.integer(QStringLiteral("stepNumber"));
        return callout;
    }
    case K::Case::highlight:
        return K::Highlight{};
    case K::Case::blur:
        return K::Blur{enumValue(r, QStringLiteral("blurStyle"), &BlurStyles::fromRawValue),
                       r.real(QStringLiteral("radius"))};
    case K::Case::stamp:
        return K::Stamp{enumValue(r, QStringLiteral("stampType"), &StampTypes::fromRawValue)};
    case K::Case::magnify:
        return K::Magnify{r.real(QStringLiteral("zoomLevel"))};
    case K::Case::fill:
        return K::Fill{CodableColor::decode(r.member(QStringLiteral("targetColor")),
                                            r.pathOf(QStringLiteral("targetColor")))};
    }
    // Each Case returns from the switch, so this only gives the function a result after it. Having
    // no default label lets compilers warn when a new Case lacks a branch.
    return K::Rectangle{};
}

// The seed already holds the case index, so kinds without fields can return it unchanged and still
// hash by their case.
struct PayloadHasher {
    size_t seed;
    size_t operator()(const AnnotationKind::Arrow& arrow) const {
        size_t s = hashPoint(seed, arrow.start);
        s = hashPoint(s, arrow.end);
        s = QtPrivate::QHashCombine{}(s, arrow.headStyle);
        return QtPrivate::QHashCombine{}(s, arrow.curved);
    }
    size_t operator()(const AnnotationKind::Rectangle&) const { return seed; }
    size_t operator()(const AnnotationKind::Ellipse&) const { return seed; }
    size_t operator()(const AnnotationKind::Highlight&) const { return seed; }
    size_t operator()(const AnnotationKind::Line& line) const {
        // The point count goes in first, so the length of the polyline is part of the hash as well
        // as its vertices.
        size_t s = QtPrivate::QHashCombine{}(seed, line.points.size());
        for (const QPointF& point : line.points)
            s = hashPoint(s, point);
        return s;
    }
    size_t operator()(const AnnotationKind::Text& text) const {
        return QtPrivate::QHashCombine{}(seed, text.content);
    }
    size_t operator()(const AnnotationKind::Callout& callout) const {
        QtPrivate::QHashCombine combine;
        size_t s = combine(seed, callout.content);
        // Mixing in the presence flag makes a missing number and a number 0 take different steps.
        s = combine(s, callout.stepNumber.has_value());
        return callout.stepNumber ? combine(s, *callout.stepNumber) : s;
    }
    size_t operator()(const AnnotationKind::Blur& blur) const {
        return hashReal(QtPrivate::QHashCombine{}(seed, blur.blurStyle), blur.radius);
    }
    size_t operator()(const AnnotationKind::Stamp& stamp) const {
        return QtPrivate::QHashCombine{}(seed, stamp.stampType);
    }
    size_t operator()(const AnnotationKind::Magnify& magnify) const {
        return hashReal(seed, magnify.zoomLevel);
    }
    size_t operator()(const AnnotationKind::Fill& fill) const {
        return QtPrivate::QHashCombine{}(seed, fill.targetColor);
    }
};

} // namespace

// Written out because a defaulted comparison would use Qt's approximate == for points. Line does
// the same for its list.
bool AnnotationKind::Arrow::operator==(const Arrow& other) const {
    return exactlyEqual(start, other.start) && exactlyEqual(end, other.end) &&
           headStyle == other.headStyle && curved == other.curved;
}

bool AnnotationKind::Line::operator==(const Line& other) const {
    return exactlyEqual(points, other.points);
}

QString AnnotationKind::caseName(Case kindCase) {
    return caseNames().at(static_cast<int>(kindCase));
}

// The match is exact and case-sensitive: "line" gives Case 3, while "Line" gives nothing.
std::optional<AnnotationKind::Case> AnnotationKind::caseNamed(const QString& name) {
    const qsizetype index = caseNames().indexOf(name);
    if (index < 0)
        return std::nullopt;
    return static_cast<Case>(index);
}

// Works on a copy and shifts every stored point. With a delta of (5, -2), a line through (0, 0)
// and (10, 0) becomes (5, -2) and (15, -2). Annotation::translated relies on this to keep the
// drawing with its bounds.
AnnotationKind AnnotationKind::translated(const QPointF& delta) const {
    AnnotationKind moved = *this;
    if (auto* arrow = moved.as<Arrow>()) {
        arrow->start += delta;
        arrow->end += delta;
    } else if (auto* line = moved.as<Line>()) {
        for (QPointF& point : line->points)
            point += delta;
    }
    return moved;
}

// The outer object holds the case name and the inner one the fields, for example
// {"callout":{"content":"A","stepNumber":3}}.
void AnnotationKind::encode(JsonWriter& writer) const {
    writer.beginObject();
    writer.key(caseName(kindCase()));
    writer.beginObject();
    std::visit([&writer](const auto& payload) { encodePayload(writer, payload); }, m_payload);
    writer.endObject();
    writer.endObject();
}

AnnotationKind AnnotationKind::decode(const QJsonValue& value, const QString& path) {
    const JsonReader reader(value, path);
    // Keys that name no case are not counted.
    std::optional<Case> found;
    int cases = 0;
    // All keys are checked, without stopping at the first match, so that a second case is noticed.
    // {"arrow":{...},"note":1} counts one case and is accepted; adding a "line" key makes two and
    // is refused.
    for (auto it = reader.object().begin(); it != reader.object().end(); ++it) {
        if (const std::optional<Case> kindCase = caseNamed(it.key())) {
            found = kindCase;
            ++cases;
        }
    }
    // Passing this check also guarantees that `found` is set, which the dereference below depends
    // on.
    if (cases != 1) {
        throw CodingError(CodingError::Case::typeMismatch, path,
                          QStringLiteral("Invalid number of keys found, expected one."));
    }
    const QString key = caseName(*found);
    return decodePayload(*found, JsonReader(reader.member(key), reader.pathOf(key)));
}

// Text is case 4 and callout is case 5, so the same content starts from a different seed in each.
size_t qHash(const AnnotationKind& kind, size_t seed) {
    seed = QtPrivate::QHashCombine{}(seed, static_cast<int>(kind.kindCase()));
    return std::visit(PayloadHasher{seed}, kind.payload());
}
