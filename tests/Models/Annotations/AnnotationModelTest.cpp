/*
 * Pins down the value semantics of the annotation model: which fields make two annotations differ,
 * how translating treats the stored box and the points inside a kind, and which strings name each
 * enumeration case. Most tests build one annotation through a shared helper, change a copy and
 * compare the two, so nothing carries over from one test to the next. The enumeration tests walk
 * tables whose row order is part of the check, so reordering or adding cases in the model has to
 * be matched here.
 */
#include "Models/Annotations/Annotation.h"
#include "Models/Annotations/AnnotationTool.h"

#include <QSet>

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// Each call draws a new random id, and the id takes part in equality, so two calls give unequal
// annotations. Copy one result when equal annotations are needed. The tests below work out their
// numbers from the fixed position (10, 20) and size 30 by 40.
Annotation makeAnnotation(AnnotationKind kind = AnnotationKind::Rectangle{}) {
    return Annotation(QUuid::createUuid(), std::move(kind), QPointF(10, 20), QSizeF(30, 40), 0, 0,
                      AnnotationStyle::defaultStyle());
}

} // namespace

TEST(AnnotationStyle, DefaultIsTheDocumentedStyleWithoutFill) {
    AnnotationStyle expected;
    expected.strokeColor = CodableColor{1, 0, 0, 1};
    expected.fillColor = std::nullopt;
    expected.strokeWidth = 3;
    expected.opacity = 1;
    expected.fontSize = 16;
    expected.fontName = QStringLiteral("Helvetica Neue");
    expected.hasShadow = false;
    expected.shadowRadius = 4;
    expected.cornerRadius = 0;
    expected.isDashed = false;
    EXPECT_EQ(AnnotationStyle::defaultStyle(), expected);
    EXPECT_FALSE(AnnotationStyle::defaultStyle().fillColor.has_value());
}

TEST(CodableColor, KeepsOutOfRangeValuesAndNamesItsConstants) {
    const CodableColor bright{1.5, -0.5, 0.25, 1};
    // The components are stored as given. Clamping happens only in the conversion to QColor, where
    // 1.5 becomes 1 and -0.5 becomes 0.
    EXPECT_EQ(bright.red, 1.5);
    EXPECT_EQ(bright.green, -0.5);
    EXPECT_EQ(bright.color(), QColor::fromRgbF(1, 0, 0.25, 1));
    EXPECT_EQ(CodableColor::yellow(), (CodableColor{1, 0.95, 0, 0.4}));
    EXPECT_EQ(CodableColor::white(), (CodableColor{1, 1, 1, 1}));
}

TEST(Annotation, BoundsAreTheStoredRectangle) {
    Annotation annotation = makeAnnotation();
    // The second point is the bottom right corner: 10 + 30 = 40 and 20 + 40 = 60.
    EXPECT_EQ(annotation.bounds(), QRectF(QPointF(10, 20), QPointF(40, 60)));
    annotation.size = QSizeF(-30, 40);
    // A negative width is passed on as it is. A normalized rectangle would start at x = -20 with
    // width 30, but here x stays 10.
    EXPECT_EQ(annotation.bounds().width(), -30);
    EXPECT_EQ(annotation.bounds().x(), 10);
}

TEST(Annotation, PositionAloneDoesNotMoveTheDrawingButTranslatedDoes) {
    Annotation arrow = makeAnnotation(
        AnnotationKind::Arrow{QPointF(10, 20), QPointF(40, 60), ArrowHeadStyle::filled, false});
    // The end points of an arrow are absolute coordinates, not offsets from the position, so
    // assigning the position leaves them where they were.
    arrow.position = QPointF(100, 100);
    EXPECT_EQ(arrow.kind.as<AnnotationKind::Arrow>()->start, QPointF(10, 20));

    // Translating returns a moved copy and shifts the box and the end points together: adding (5,
    // -5) takes (10, 20) to (15, 15) and (40, 60) to (45, 55).
    const Annotation movedArrow =
        makeAnnotation(AnnotationKind::Arrow{QPointF(10, 20), QPointF(40, 60)})
            .translated(QPointF(5, -5));
    EXPECT_EQ(movedArrow.position, QPointF(15, 15));
    EXPECT_EQ(movedArrow.kind.as<AnnotationKind::Arrow>()->start, QPointF(15, 15));
    EXPECT_EQ(movedArrow.kind.as<AnnotationKind::Arrow>()->end, QPointF(45, 55));

    // Every point of a line has to move, including the middle ones: with (-10, 1), the point (20,
    // 30) becomes (10, 31).
    const Annotation movedLine =
        makeAnnotation(AnnotationKind::Line{{QPointF(10, 20), QPointF(20, 30), QPointF(40, 60)}})
            .translated(QPointF(-10, 1));
    EXPECT_EQ(movedLine.kind.as<AnnotationKind::Line>()->points,
              (QList<QPointF>{QPointF(0, 21), QPointF(10, 31), QPointF(30, 61)}));

    // Text carries no coordinates of its own, so only the position changes and the kind compares
    // equal to the one it started with.
    const Annotation movedText = makeAnnotation(AnnotationKind::Text{"Text"}).translated({1, 1});
    EXPECT_EQ(movedText.position, QPointF(11, 21));
    EXPECT_EQ(movedText.kind, AnnotationKind(AnnotationKind::Text{"Text"}));
}

TEST(Annotation, EqualityAndHashingCoverEveryField) {
    const Annotation base = makeAnnotation(AnnotationKind::Callout{"Callout", 1});
    const Annotation copy = base;
    EXPECT_EQ(copy, base);
    // Hash containers such as QSet need equal values to have equal hashes. The reverse is not
    // required, so the changes below are checked for inequality only.
    EXPECT_EQ(qHash(copy), qHash(base));

    // Pairs a label for the failure trace with one edit, which is applied to a fresh copy of the
    // base so that each difference has to be noticed by itself.
    struct Change {
        const char* name;
        std::function<void(Annotation&)> apply;
    };
    // The three callout rows separate an absent step, step 0 and step 1, so an absent step must
    // not be folded into zero. The tiny offsets of 1e-13 are still large enough to alter doubles
    // near 10 and 30, so comparison has to be exact.
    const std::vector<Change> changes = {
        {"id", [](Annotation& a) { a.id = QUuid::createUuid(); }},
        {"kind case", [](Annotation& a) { a.kind = AnnotationKind::Text{"Callout"}; }},
        {"step absent",
         [](Annotation& a) {
             a.kind = AnnotationKind::Callout{"Callout", {}};
         }},
        {"step 0",
         [](Annotation& a) {
             a.kind = AnnotationKind::Callout{"Callout", 0};
         }},
        {"content",
         [](Annotation& a) {
             a.kind = AnnotationKind::Callout{"callout", 1};
         }},
        // Qt's own point comparison would call these equal.
        {"tiny position change", [](Annotation& a) { a.position.rx() += 1e-13; }},
        {"tiny size change", [](Annotation& a) { a.size.rwidth() += 1e-13; }},
        {"rotation", [](Annotation& a) { a.rotation = 1; }},
        {"zIndex", [](Annotation& a) { a.zIndex = 1; }},
        {"fill", [](Annotation& a) { a.style.fillColor = CodableColor::white(); }},
        {"font", [](Annotation& a) { a.style.fontName = QStringLiteral("Sans"); }},
        {"dash", [](Annotation& a) { a.style.isDashed = true; }},
    };
    for (const Change& change : changes) {
        SCOPED_TRACE(change.name);
        Annotation changed = base;
        change.apply(changed);
        EXPECT_NE(changed, base);
    }

    // NaN is unequal to itself, so an annotation holding one does not even equal itself. Code that
    // looks an annotation up by equality can't find such a value.
    Annotation withNaN = base;
    withNaN.rotation = std::numeric_limits<double>::quiet_NaN();
    EXPECT_NE(withNaN, withNaN);

    // The two zeros differ in their bits but compare equal, so the hash has to agree for them.
    // Hashing the raw bytes of the doubles would break this.
    Annotation negativeZero = base;
    negativeZero.position = QPointF(-0.0, 20);
    Annotation positiveZero = base;
    positiveZero.position = QPointF(0.0, 20);
    EXPECT_EQ(negativeZero, positiveZero);
    EXPECT_EQ(qHash(negativeZero), qHash(positiveZero));
}

TEST(AnnotationKind, CasesKeepTheirOrderAndNames) {
    // The row index is the expected discriminant, so the rows must stay in the declaration order
    // of the cases: arrow is 0 and fill is 10.
    const std::vector<std::pair<AnnotationKind, QString>> kinds = {
        {AnnotationKind::Arrow{}, "arrow"},         {AnnotationKind::Rectangle{}, "rectangle"},
        {AnnotationKind::Ellipse{}, "ellipse"},     {AnnotationKind::Line{}, "line"},
        {AnnotationKind::Text{}, "text"},           {AnnotationKind::Callout{}, "callout"},
        {AnnotationKind::Highlight{}, "highlight"}, {AnnotationKind::Blur{}, "blur"},
        {AnnotationKind::Stamp{}, "stamp"},         {AnnotationKind::Magnify{}, "magnify"},
        {AnnotationKind::Fill{}, "fill"},
    };
    QSet<size_t> hashes;
    for (size_t i = 0; i < kinds.size(); ++i) {
        const auto& [kind, name] = kinds[i];
        SCOPED_TRACE(name.toStdString());
        EXPECT_EQ(static_cast<size_t>(kind.kindCase()), i);
        EXPECT_EQ(AnnotationKind::caseName(kind.kindCase()), name);
        EXPECT_EQ(AnnotationKind::caseNamed(name), kind.kindCase());
        hashes.insert(qHash(kind));
    }
    // Payload-free cases differ only by their discriminant, which the hash takes.
    EXPECT_EQ(hashes.size(), kinds.size());
    EXPECT_NE(AnnotationKind(AnnotationKind::Rectangle{}),
              AnnotationKind(AnnotationKind::Ellipse{}));
}

TEST(StringEnumerations, RoundTripTheirNamesAndRejectOthers) {
    for (ArrowHeadStyle style : ArrowHeadStyles::allCases())
        EXPECT_EQ(ArrowHeadStyles::fromRawValue(ArrowHeadStyles::rawValue(style)), style);
    // The count makes a newly added head style fail here until the test is updated.
    EXPECT_EQ(ArrowHeadStyles::allCases().size(), 5);
    EXPECT_EQ(ArrowHeadStyles::rawValue(ArrowHeadStyle::none), QStringLiteral("none"));
    EXPECT_EQ(BlurStyles::fromRawValue(QStringLiteral("solidFill")), BlurStyle::solidFill);
    // Names match by exact case, so a capital first letter is enough to be rejected.
    EXPECT_EQ(BlurStyles::fromRawValue(QStringLiteral("SolidFill")), std::nullopt);
    EXPECT_EQ(StampTypes::fromRawValue(QStringLiteral("")), std::nullopt);

    const std::vector<std::pair<StampType, QString>> images = {
        {StampType::checkmark, "checkmark.circle.fill"},
        {StampType::xmark, "xmark.circle.fill"},
        {StampType::star, "star.fill"},
        {StampType::questionMark, "questionmark.circle.fill"},
        {StampType::exclamation, "exclamationmark.circle.fill"},
    };
    // Stops the test on a count mismatch, because the loop indexes both lists with the same i.
    ASSERT_EQ(StampTypes::allCases().size(), qsizetype(images.size()));
    for (size_t i = 0; i < images.size(); ++i) {
        EXPECT_EQ(StampTypes::allCases().at(i), images[i].first);
        EXPECT_EQ(StampTypes::systemImage(images[i].first), images[i].second);
    }
}

TEST(AnnotationTool, ListsTheFifteenToolsInPaletteOrder) {
    const std::vector<std::tuple<QString, QString, QString>> expected = {
        {"select", "Select", "cursorarrow"},
        {"arrow", "Arrow", "arrow.up.right"},
        {"rectangle", "Rectangle", "rectangle"},
        {"ellipse", "Ellipse", "circle"},
        {"line", "Line", "line.diagonal"},
        {"freehand", "Freehand", "pencil.tip"},
        {"text", "Text", "textformat"},
        {"callout", "Callout", "text.bubble"},
        {"highlight", "Highlight", "highlighter"},
        {"blur", "Blur", "drop.halffull"},
        {"stamp", "Stamp", "checkmark.seal"},
        {"magnify", "Magnify", "magnifyingglass"},
        {"fill", "Fill", "paintbrush"},
        {"colorPicker", "Color Picker", "eyedropper"},
        {"crop", "Crop", "crop"},
    };
    const QList<AnnotationTool> tools = AnnotationTools::allCases();
    ASSERT_EQ(tools.size(), qsizetype(expected.size()));
    for (size_t i = 0; i < expected.size(); ++i) {
        const auto& [id, name, icon] = expected[i];
        SCOPED_TRACE(id.toStdString());
        EXPECT_EQ(AnnotationTools::id(tools.at(i)), id);
        EXPECT_EQ(AnnotationTools::displayName(tools.at(i)), name);
        EXPECT_EQ(AnnotationTools::icon(tools.at(i)), icon);
        EXPECT_EQ(AnnotationTools::fromRawValue(id), tools.at(i));
        // A tool hashes like its id string, not like its enumerator number, so moving a tool
        // within the list leaves its hash alone.
        EXPECT_EQ(qHash(tools.at(i)), qHash(id));
    }
    // Only the id is accepted for parsing. The display name is a separate string, even where the
    // two differ just by case and a space.
    EXPECT_EQ(AnnotationTools::fromRawValue(QStringLiteral("Color Picker")), std::nullopt);
}
