/*
 * Exercises the JSON form of Annotation in both directions, and the CodingError raised when
 * encoding or decoding cannot go on. The helpers build a sample annotation, turn its bytes into a
 * QJsonObject that a test can edit, and turn the edited object back into bytes for
 * Annotation::fromJson. Tests of bad input change one thing in an otherwise valid object, then
 * compare the error's case and its dotted field path. Tests that depend on key order or on the
 * exact digits of a number work on the bytes from toJson instead, since a QJsonObject keeps
 * neither.
 */
#include "Models/Annotations/Annotation.h"
#include "Models/Annotations/CodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include <gtest/gtest.h>

#include <limits>

namespace {

// The values are picked to strain the encoder: a fraction, negative numbers, 0.1 (which has no
// exact binary form), and a font name whose quotes and newline must be escaped. Each call makes a
// new id, so two results never compare equal by accident.
Annotation annotationOf(AnnotationKind kind) {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fontName = QStringLiteral("Noto \"Sans\"\n");
    return Annotation(QUuid::createUuid(), std::move(kind), QPointF(10.25, -20), QSizeF(30, 0.1),
                      45, -7, style);
}

// A parse failure is recorded without stopping the test. The caller then gets an empty object, as
// it also would for JSON whose root is an array.
QJsonObject parse(const QByteArray& json) {
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    EXPECT_EQ(error.error, QJsonParseError::NoError) << json.toStdString();
    return document.object();
}

// QJsonObject sorts its keys, so the bytes made here are not in the order toJson writes. Decoding
// them also shows that the reader does not depend on key order.
QByteArray serialize(const QJsonObject& object) {
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// The error that decoding `json` throws; fails the test when it decodes.
CodingError decodeError(const QByteArray& json) {
    // Only CodingError is caught. Another exception type leaves this helper and is reported by the
    // test framework as a failure of the running test.
    try {
        Annotation::fromJson(json);
    } catch (const CodingError& error) {
        return error;
    }
    ADD_FAILURE() << "decoded: " << json.toStdString();
    // Reached only after the failure above is recorded, because the function must return
    // something. None of the decoding tests expects invalidValue, so a comparison of the case
    // fails as well.
    return CodingError(CodingError::Case::invalidValue, QString(), QString());
}

QJsonObject validObject() {
    return parse(annotationOf(AnnotationKind::Rectangle{}).toJson());
}

} // namespace

TEST(AnnotationCoding, EveryKindRoundTrips) {
    // The step number at the qint64 maximum, 9223372036854775807, does not fit a double, which
    // would round it up to 9223372036854775808. It survives only if whole numbers are written and
    // read as integers. Likewise 4e-9 and 1e300 need exponents or many digits to come back equal.
    const std::vector<AnnotationKind> kinds = {
        AnnotationKind::Arrow{QPointF(1, 2), QPointF(-3.5, 4e-9), ArrowHeadStyle::circle, true},
        AnnotationKind::Rectangle{},
        AnnotationKind::Ellipse{},
        AnnotationKind::Line{{QPointF(0.1, 0.2), QPointF(0.3, 1e300), QPointF(5, 5)}},
        AnnotationKind::Line{{}},
        AnnotationKind::Text{QStringLiteral("Grüße \"quoted\"\t")},
        AnnotationKind::Callout{QStringLiteral("Callout"), 3},
        AnnotationKind::Callout{QStringLiteral(""), std::nullopt},
        AnnotationKind::Callout{QStringLiteral("max"), std::numeric_limits<qint64>::max()},
        AnnotationKind::Highlight{},
        AnnotationKind::Blur{BlurStyle::solidFill, 12.5},
        AnnotationKind::Stamp{StampType::questionMark},
        AnnotationKind::Magnify{2.0},
        AnnotationKind::Fill{CodableColor{0.1, 0.2, 0.3, 1.5}},
    };
    for (const AnnotationKind& kind : kinds) {
        SCOPED_TRACE(AnnotationKind::caseName(kind.kindCase()).toStdString());
        Annotation annotation = annotationOf(kind);
        // Sixteen digits of alpha must survive, so writing doubles with a shorter fixed precision
        // would break the equality below.
        annotation.style.fillColor = CodableColor{0, 0.5, 1, 0.3333333333333333};
        EXPECT_EQ(Annotation::fromJson(annotation.toJson()), annotation);
        // Second pass for the same kind: no fill colour at all, and the lowest zIndex. Together
        // the passes cover the optional field both present and absent.
        annotation.style.fillColor.reset();
        annotation.zIndex = std::numeric_limits<qint64>::min();
        EXPECT_EQ(Annotation::fromJson(annotation.toJson()), annotation);
    }
}

// Reads the raw text, because parsing it would lose the order. Nested keys appear where their
// parent is written, so the arrow's fields come before "position". The colour components are found
// under "strokeColor", as the default style has no fill colour.
TEST(AnnotationCoding, WritesKeysInDeclarationOrder) {
    const QByteArray json =
        annotationOf(AnnotationKind::Arrow{QPointF(1, 2), QPointF(3, 4)}).toJson();
    const std::vector<const char*> keys = {
        "\"id\"",        "\"kind\"",      "\"arrow\"",        "\"start\"",        "\"end\"",
        "\"headStyle\"", "\"curved\"",    "\"position\"",     "\"size\"",         "\"rotation\"",
        "\"zIndex\"",    "\"style\"",     "\"strokeColor\"",  "\"red\"",          "\"green\"",
        "\"blue\"",      "\"alpha\"",     "\"strokeWidth\"",  "\"opacity\"",      "\"fontSize\"",
        "\"fontName\"",  "\"hasShadow\"", "\"shadowRadius\"", "\"cornerRadius\"", "\"isDashed\""};
    // Starting at -1 makes the first search begin at offset 0.
    qsizetype last = -1;
    for (const char* key : keys) {
        // Searching from just past the previous hit means a key that is missing or written too
        // early gives -1, which is not greater than `last`. The quotes in each key stop "size"
        // from matching inside "fontSize".
        const qsizetype at = json.indexOf(key, last + 1);
        EXPECT_GT(at, last) << key << " in " << json.toStdString();
        last = at;
    }
}

TEST(AnnotationCoding, WritesTheDocumentedShape) {
    Annotation annotation = annotationOf(AnnotationKind::Rectangle{});
    const QJsonObject object = parse(annotation.toJson());
    EXPECT_EQ(object.value("id").toString(),
              annotation.id.toString(QUuid::WithoutBraces).toUpper());
    // A kind without fields is still written as its case name with an empty object, not as a bare
    // string.
    EXPECT_EQ(object.value("kind").toObject(),
              (QJsonObject{{QStringLiteral("rectangle"), QJsonObject()}}));
    EXPECT_EQ(object.value("position").toArray(), (QJsonArray{10.25, -20}));
    EXPECT_EQ(object.value("size").toArray(), (QJsonArray{30, 0.1}));
    EXPECT_FALSE(object.value("style").toObject().contains("fillColor"));

    // Comparing the whole payload proves that an absent step number leaves its key out. An
    // explicit null would make the objects differ.
    const QJsonObject callout =
        parse(annotationOf(AnnotationKind::Callout{"C", std::nullopt}).toJson());
    EXPECT_EQ(callout.value("kind").toObject().value("callout").toObject(),
              (QJsonObject{{QStringLiteral("content"), QStringLiteral("C")}}));
    // Step 0 is a real value and must be written. Treating zero as "no step" would leave the key
    // out, and the lookup would give Undefined instead of 0.
    const QJsonObject numbered = parse(annotationOf(AnnotationKind::Callout{"C", 0}).toJson());
    EXPECT_EQ(numbered.value("kind").toObject().value("callout").toObject().value("stepNumber"),
              QJsonValue(0));
}

// JSON has no notation for NaN or infinity, so toJson must throw and name the field instead of
// writing something a reader would reject.
TEST(AnnotationCoding, NonFiniteNumbersFailToEncode) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    // The string is both the trace label and the expected path. Paths stop at the field holding
    // the list: a bad y gives "position", and a bad point gives "kind.line.points" with no index,
    // whereas decoding errors do carry one.
    const std::vector<std::pair<const char*, std::function<void(Annotation&)>>> cases = {
        {"rotation", [&](Annotation& a) { a.rotation = nan; }},
        {"position", [&](Annotation& a) { a.position.setY(-inf); }},
        {"style.strokeColor.alpha", [&](Annotation& a) { a.style.strokeColor.alpha = inf; }},
        {"kind.line.points",
         [&](Annotation& a) {
             a.kind = AnnotationKind::Line{{{0, nan}}};
         }},
        {"kind.magnify.zoomLevel", [&](Annotation& a) { a.kind = AnnotationKind::Magnify{inf}; }},
    };
    for (const auto& [path, apply] : cases) {
        SCOPED_TRACE(path);
        Annotation annotation = annotationOf(AnnotationKind::Rectangle{});
        apply(annotation);
        try {
            annotation.toJson();
            ADD_FAILURE() << "encoded";
        } catch (const CodingError& error) {
            EXPECT_EQ(error.errorCase(), CodingError::Case::invalidValue);
            EXPECT_EQ(error.path(), QString::fromLatin1(path));
            EXPECT_TRUE(error.detail().contains("finite")) << error.what();
        }
    }
}

TEST(AnnotationCoding, KindNeedsExactlyOneCaseKey) {
    // Only keys that name a known case count, so these hold two, zero and zero of them. All three
    // must fail alike, with the path at "kind" itself.
    const std::vector<std::pair<const char*, QJsonObject>> kinds = {
        {"two cases", QJsonObject{{"rectangle", QJsonObject()}, {"ellipse", QJsonObject()}}},
        {"no key", QJsonObject()},
        {"only unknown keys", QJsonObject{{"circle", QJsonObject()}}},
    };
    for (const auto& [name, kind] : kinds) {
        SCOPED_TRACE(name);
        QJsonObject object = validObject();
        object.insert("kind", kind);
        const CodingError error = decodeError(serialize(object));
        EXPECT_EQ(error.errorCase(), CodingError::Case::typeMismatch);
        EXPECT_EQ(error.detail(), QStringLiteral("Invalid number of keys found, expected one."));
        EXPECT_EQ(error.path(), QStringLiteral("kind"));
    }

    // A key naming no case is not counted.
    QJsonObject object = validObject();
    // The value of "extra" is a number, which would be a type mismatch under a known case name.
    // Here it must be ignored together with its key.
    object.insert("kind", QJsonObject{{"ellipse", QJsonObject()}, {"extra", 1}});
    EXPECT_EQ(Annotation::fromJson(serialize(object)).kind,
              AnnotationKind(AnnotationKind::Ellipse{}));
}

TEST(AnnotationCoding, BadInputFailsWithTheFieldAndReason) {
    struct Case {
        const char* name;
        std::function<void(QJsonObject&)> edit;
        CodingError::Case expected;
        const char* path;
    };
    // Changes one key inside the nested style, or removes it when `value` is Undefined. toObject
    // returns a copy, so the edited style has to be put back into `o`.
    auto style = [](QJsonObject& o, const char* key, const QJsonValue& value) {
        QJsonObject s = o.value("style").toObject();
        if (value.isUndefined())
            s.remove(key);
        else
            s.insert(key, value);
        o.insert("style", s);
    };
    // The expected cases follow one scheme: an absent key is keyNotFound, null in a required field
    // is valueNotFound, the wrong JSON type is typeMismatch, and the right type with an unusable
    // value is dataCorrupted. Thus "45" for rotation is a mismatch, while a zIndex of 1e19, above
    // the limit of about 9.22e18, is corrupted data.
    const std::vector<Case> cases = {
        {"missing id", [](QJsonObject& o) { o.remove("id"); }, CodingError::Case::keyNotFound,
         "id"},
        {"bad uuid", [](QJsonObject& o) { o.insert("id", "not-a-uuid"); },
         CodingError::Case::dataCorrupted, "id"},
        {"null rotation", [](QJsonObject& o) { o.insert("rotation", QJsonValue()); },
         CodingError::Case::valueNotFound, "rotation"},
        {"string rotation", [](QJsonObject& o) { o.insert("rotation", "45"); },
         CodingError::Case::typeMismatch, "rotation"},
        {"fractional zIndex", [](QJsonObject& o) { o.insert("zIndex", 1.5); },
         CodingError::Case::dataCorrupted, "zIndex"},
        {"zIndex past 64 bits", [](QJsonObject& o) { o.insert("zIndex", 1e19); },
         CodingError::Case::dataCorrupted, "zIndex"},
        {"point of three",
         [](QJsonObject& o) {
             // It is an array as required, only of the wrong length, hence dataCorrupted and not
             // typeMismatch.
             o.insert("position", QJsonArray{1, 2, 3});
         },
         CodingError::Case::dataCorrupted, "position"},
        {"size as object", [](QJsonObject& o) { o.insert("size", QJsonObject()); },
         CodingError::Case::typeMismatch, "size"},
        {"missing stroke width",
         [&](QJsonObject& o) { style(o, "strokeWidth", QJsonValue::Undefined); },
         CodingError::Case::keyNotFound, "style.strokeWidth"},
        {"number as flag", [&](QJsonObject& o) { style(o, "isDashed", 1); },
         CodingError::Case::typeMismatch, "style.isDashed"},
        {"colour without alpha",
         [&](QJsonObject& o) {
             // The fill colour is optional as a whole, but once present it needs all its
             // components. Alpha gets no default.
             style(o, "fillColor", QJsonObject{{"red", 1}, {"green", 1}, {"blue", 1}});
         },
         CodingError::Case::keyNotFound, "style.fillColor.alpha"},
        {"unknown head style",
         [](QJsonObject& o) {
             o.insert("kind", QJsonObject{{"arrow", QJsonObject{{"start", QJsonArray{0, 0}},
                                                                {"end", QJsonArray{1, 1}},
                                                                {"headStyle", "triangle"},
                                                                {"curved", false}}}});
         },
         CodingError::Case::dataCorrupted, "kind.arrow.headStyle"},
        {"unknown stamp",
         [](QJsonObject& o) {
             o.insert("kind", QJsonObject{{"stamp", QJsonObject{{"stampType", "heart"}}}});
         },
         CodingError::Case::dataCorrupted, "kind.stamp.stampType"},
        {"payload not an object",
         [](QJsonObject& o) {
             o.insert("kind", QJsonObject{{"text", "hello"}});
         },
         CodingError::Case::typeMismatch, "kind.text"},
        {"fractional step",
         [](QJsonObject& o) {
             // An optional field that is present must still be valid: 2.5 is an error and is not
             // read as "no step".
             o.insert("kind",
                      QJsonObject{{"callout", QJsonObject{{"content", ""}, {"stepNumber", 2.5}}}});
         },
         CodingError::Case::dataCorrupted, "kind.callout.stepNumber"},
        {"line point not a list",
         [](QJsonObject& o) {
             o.insert("kind", QJsonObject{{"line", QJsonObject{{"points", QJsonArray{1}}}}});
         },
         CodingError::Case::typeMismatch, "kind.line.points[0]"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Built afresh for each case, so an edit cannot leak into the next one.
        QJsonObject object = validObject();
        c.edit(object);
        const CodingError error = decodeError(serialize(object));
        EXPECT_EQ(error.errorCase(), c.expected) << error.what();
        EXPECT_EQ(error.path(), QString::fromLatin1(c.path)) << error.what();
    }

    // Broken syntax and a well-formed document with the wrong root are told apart: the first is
    // dataCorrupted, the second typeMismatch.
    EXPECT_EQ(decodeError("{\"id\": ").errorCase(), CodingError::Case::dataCorrupted);
    EXPECT_EQ(decodeError("[]").errorCase(), CodingError::Case::typeMismatch);
}

TEST(AnnotationCoding, WholeNumbersReadExactly) {
    // "3.0" is accepted because its value is whole, even though it is written with a decimal
    // point; 1.5 is refused in the bad input table. The two limits must not pass through a double,
    // where the maximum would round out of range.
    const std::vector<std::pair<QByteArray, qint64>> numbers = {
        {"9223372036854775807", std::numeric_limits<qint64>::max()},
        {"-9223372036854775808", std::numeric_limits<qint64>::min()},
        {"3.0", 3},
        {"-0", 0},
    };
    const QByteArray valid = annotationOf(AnnotationKind::Rectangle{}).toJson();
    for (const auto& [text, expected] : numbers) {
        SCOPED_TRACE(text.toStdString());
        QByteArray json = valid;
        // The 9 is the length of `"zIndex":`, so `at` is where the number starts. It ends at the
        // next comma, which exists because "style" is written after zIndex. Splicing the text in
        // keeps its exact spelling, which a QJsonValue would not.
        const qsizetype at = json.indexOf("\"zIndex\":") + 9;
        const qsizetype end = json.indexOf(',', at);
        json.replace(at, end - at, text);
        EXPECT_EQ(Annotation::fromJson(json).zIndex, expected);
    }
}

TEST(AnnotationCoding, FillColorNullReadsAsAbsent) {
    QJsonObject object = validObject();
    QJsonObject style = object.value("style").toObject();
    // Null is allowed here because the field is optional; the same null in rotation fails with
    // valueNotFound.
    style.insert("fillColor", QJsonValue());
    object.insert("style", style);
    EXPECT_FALSE(Annotation::fromJson(serialize(object)).style.fillColor.has_value());
}

TEST(CodingError, TextualFormIsCaseThenDetail) {
    const CodingError error(CodingError::Case::typeMismatch, QStringLiteral("kind"),
                            QStringLiteral("Invalid number of keys found, expected one."));
    // The textual form leaves out the path, while the localized description leaves out the case
    // and puts the path before the detail.
    EXPECT_EQ(error.textualForm(),
              QStringLiteral("typeMismatch(\"Invalid number of keys found, expected one.\")"));
    EXPECT_EQ(error.localizedDescription(),
              QStringLiteral("kind: Invalid number of keys found, expected one."));
}
