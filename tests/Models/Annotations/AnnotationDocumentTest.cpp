/*
 * Exercises AnnotationDocument: its list of annotations, the undo and redo snapshots of that list,
 * its change signals, hit testing and z order. Adding, removing and updating take a snapshot and
 * drop a pending redo, but only when they find something to act on. Assigning the list or one
 * position writes directly and leaves both stacks alone. The tests drive a document through such
 * calls and compare the whole list, the stack flags or the signal counts afterwards.
 */
#include "Models/Annotations/AnnotationDocument.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <limits>

namespace {

// Each call makes a new id, so two equal rectangles are still different annotations. A test that
// needs a matching id must copy an existing one. Width and height may be negative and are passed
// on unchanged.
Annotation rect(double x, double y, double w, double h, qint64 z = 0) {
    return Annotation(QUuid::createUuid(), AnnotationKind::Rectangle{}, QPointF(x, y), QSizeF(w, h),
                      0, z, AnnotationStyle::defaultStyle());
}

// Counts signals from the moment it is built. Create it after the setup steps, or their signals
// are counted too.
struct Spies {
    explicit Spies(AnnotationDocument& d)
        : annotations(&d, &AnnotationDocument::annotationsChanged)
        , undo(&d, &AnnotationDocument::undoStackChanged)
        , redo(&d, &AnnotationDocument::redoStackChanged) {}
    QSignalSpy annotations;
    QSignalSpy undo;
    QSignalSpy redo;
};

} // namespace

TEST(AnnotationDocument, StartsEmpty) {
    AnnotationDocument document;
    EXPECT_TRUE(document.annotations().isEmpty());
    EXPECT_FALSE(document.canUndo());
    EXPECT_FALSE(document.canRedo());
    // With no annotations the next index is 0; otherwise it follows from the highest one in the
    // list.
    EXPECT_EQ(document.nextZIndex(), 0);
    EXPECT_EQ(document.annotationAt(QPointF(0, 0)), std::nullopt);
    EXPECT_TRUE(document.backgroundImageURL().isEmpty());
}

TEST(AnnotationDocument, UndoAndRedoWalkTheSnapshots) {
    AnnotationDocument document;
    const Annotation a = rect(0, 0, 10, 10);
    const Annotation b = rect(5, 5, 10, 10);
    using List = QList<Annotation>;
    struct Step {
        const char* name;
        std::function<void()> act;
        List expected;
        bool canUndo;
        bool canRedo;
    };
    // The steps share one document, so each row depends on those before it. Adding A saves [] and
    // adding B saves [a]. An undo goes back to the saved list and makes the one it left available
    // to redo, so after two undos the list is empty and two redos lead back to [a, b]. Calls on an
    // empty stack change neither the list nor the flags.
    const std::vector<Step> steps = {
        {"add A", [&] { document.add(a); }, List{a}, true, false},
        {"add B", [&] { document.add(b); }, List{a, b}, true, false},
        {"undo", [&] { document.undo(); }, List{a}, true, true},
        {"redo", [&] { document.redo(); }, List{a, b}, true, false},
        {"undo", [&] { document.undo(); }, List{a}, true, true},
        {"undo", [&] { document.undo(); }, List{}, false, true},
        {"undo on empty stack", [&] { document.undo(); }, List{}, false, true},
        {"redo", [&] { document.redo(); }, List{a}, true, true},
        {"redo", [&] { document.redo(); }, List{a, b}, true, false},
        {"redo on empty stack", [&] { document.redo(); }, List{a, b}, true, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        step.act();
        EXPECT_EQ(document.annotations(), step.expected);
        EXPECT_EQ(document.canUndo(), step.canUndo);
        EXPECT_EQ(document.canRedo(), step.canRedo);
    }
}

TEST(AnnotationDocument, EffectiveChangesAfterUndoDropTheRedo) {
    const Annotation a = rect(0, 0, 10, 10);
    const Annotation b = rect(5, 5, 10, 10);
    const std::vector<std::pair<const char*, std::function<void(AnnotationDocument&)>>> changes = {
        {"add", [&](AnnotationDocument& d) { d.add(b); }},
        {"remove at 0", [&](AnnotationDocument& d) { d.removeAt(0); }},
        {"remove by id", [&](AnnotationDocument& d) { d.removeByID(a.id); }},
        {"update",
         [&](AnnotationDocument& d) {
             // The copy keeps the id of `a`, which is how update finds the entry to replace.
             Annotation moved = a;
             moved.position = QPointF(1, 1);
             d.update(moved);
         }},
    };
    for (const auto& [name, change] : changes) {
        SCOPED_TRACE(name);
        AnnotationDocument document;
        document.add(a);
        // The second add exists only to be undone, which leaves the list at [a] with [a, a]
        // waiting as a redo.
        document.add(a);
        document.undo();
        // Without a pending redo the check after the change would pass without proving anything,
        // so the test stops here.
        ASSERT_TRUE(document.canRedo());
        change(document);
        EXPECT_FALSE(document.canRedo());
        // One undo must lead back to [a], which shows that the change saved exactly the list it
        // started from.
        document.undo();
        EXPECT_EQ(document.annotations(), QList<Annotation>{a});
    }
}

TEST(AnnotationDocument, NoOpChangesKeepBothStacks) {
    const Annotation a = rect(0, 0, 10, 10);
    // Positions are signed, so the removals cover both sides of the valid range: -1 and the lowest
    // qint64 below it, the length itself and 100 above it. The list holds one entry when these
    // run, so position 1 is already outside.
    const std::vector<std::pair<const char*, std::function<void(AnnotationDocument&)>>> noOps = {
        {"update of an unknown id", [](AnnotationDocument& d) { d.update(rect(1, 1, 1, 1)); }},
        {"remove at the length", [](AnnotationDocument& d) { d.removeAt(d.annotations().size()); }},
        {"remove past the end", [](AnnotationDocument& d) { d.removeAt(100); }},
        {"remove at -1", [](AnnotationDocument& d) { d.removeAt(-1); }},
        {"remove at the lowest position",
         [](AnnotationDocument& d) { d.removeAt(std::numeric_limits<qint64>::min()); }},
        {"remove of an unknown id",
         [](AnnotationDocument& d) { d.removeByID(QUuid::createUuid()); }},
    };
    for (const auto& [name, noOp] : noOps) {
        SCOPED_TRACE(name);
        AnnotationDocument document;
        document.add(a);
        document.add(a);
        document.undo(); // a pending redo
        Spies spies(document);
        noOp(document);
        EXPECT_EQ(document.annotations(), QList<Annotation>{a});
        // Counts cannot be negative, so a sum of zero means that none of the three signals was
        // sent.
        EXPECT_EQ(spies.annotations.count() + spies.undo.count() + spies.redo.count(), 0);
        // The stacks are as they were: one redo back to [a, a], one undo back to [].
        document.redo();
        EXPECT_EQ(document.annotations(), (QList<Annotation>{a, a}));
        document.undo();
        document.undo();
        EXPECT_TRUE(document.annotations().isEmpty());
        EXPECT_FALSE(document.canUndo());
    }
}

TEST(AnnotationDocument, SnapshotsAreUntouchedByLaterEdits) {
    AnnotationDocument document;
    const Annotation a = rect(0, 0, 10, 10);
    document.add(a);
    document.add(rect(20, 20, 5, 5));

    Annotation moved = a;
    moved.position = QPointF(50, 50);
    document.setAnnotationAt(0, moved); // a live drag: no snapshot
    // The list already holds `moved`, yet this update still takes a snapshot. The undo stack
    // becomes [], [a], then the moved list, and the next update saves the moved list once more.
    // That is why two undos in a row show the same first entry.
    document.update(moved);
    Annotation restyled = moved;
    restyled.style.strokeWidth = 9;
    document.update(restyled);

    document.undo();
    EXPECT_EQ(document.annotations().at(0), moved);
    document.undo();
    EXPECT_EQ(document.annotations().at(0), moved); // the live write happened before that update
    document.undo();
    // The third undo reaches the snapshot taken before the second add. Finding `a` at its old
    // position there proves that the live write did not reach into a stored list.
    EXPECT_EQ(document.annotations(), QList<Annotation>{a});
}

TEST(AnnotationDocument, UpdateKeepsThePlaceAndActsOnTheFirstMatch) {
    AnnotationDocument document;
    const Annotation a = rect(0, 0, 10, 10);
    const Annotation b = rect(5, 5, 10, 10);
    document.add(a);
    document.add(b);
    document.add(a); // a duplicate id
    Annotation raised = a;
    raised.zIndex = 9;
    // Matching is by id and stops at the first hit, so [a, b, a] becomes [raised, b, a]. The
    // zIndex of 9 does not move the entry, because the list keeps insertion order.
    document.update(raised);
    EXPECT_EQ(document.annotations(), (QList<Annotation>{raised, b, a}));
    document.removeByID(a.id);
    EXPECT_EQ(document.annotations(), (QList<Annotation>{b, a}));
}

TEST(AnnotationDocument, AssigningTheListTakesNoSnapshotAndSignalsOnlyOnChange) {
    AnnotationDocument document;
    const Annotation a = rect(0, 0, 10, 10);
    document.add(a);
    // Leaves an empty list with a redo pending, so the assignments below can be shown to keep that
    // redo and to add no undo.
    document.undo();
    Spies spies(document);
    document.setAnnotations({a});
    EXPECT_EQ(spies.annotations.count(), 1);
    // The list already equals [a], so the signal count must stay at 1.
    document.setAnnotations({a});
    EXPECT_EQ(spies.annotations.count(), 1);
    EXPECT_FALSE(document.canUndo());
    EXPECT_TRUE(document.canRedo());
    document.setAnnotationAt(0, a); // in place: always signals
    EXPECT_EQ(spies.annotations.count(), 2);
    document.setAnnotationAt(1, a); // outside the list
    EXPECT_EQ(spies.annotations.count(), 2);
    EXPECT_EQ(spies.undo.count() + spies.redo.count(), 0);

    QSignalSpy url(&document, &AnnotationDocument::backgroundImageURLChanged);
    // The same URL twice: only the first call changes the value and sends the signal.
    document.setBackgroundImageURL(QUrl::fromLocalFile("/tmp/a.png"));
    document.setBackgroundImageURL(QUrl::fromLocalFile("/tmp/a.png"));
    EXPECT_EQ(url.count(), 1);
}

// A point hits when left <= x < right and top <= y < bottom, after a negative width or height has
// been turned round. A rectangle at x 10 with width -10 covers 0 up to 10, so x 0 hits and x 10
// does not. A side of zero length leaves no point to hit.
TEST(AnnotationDocument, HitTestUsesHalfOpenNormalisedBounds) {
    struct Case {
        const char* name;
        Annotation annotation;
        QPointF point;
        bool hit;
    };
    // Rotation is ignored by the hit test. Turned 45 degrees about its centre (5, 5), the square
    // would reach to about x 12.07 and lose its corners, so (12, 5) would hit and (0.5, 0.5) would
    // miss. The expected results are the reverse.
    Annotation rotated = rect(0, 0, 10, 10);
    rotated.rotation = 45;
    const std::vector<Case> cases = {
        {"top-left corner", rect(0, 0, 10, 10), {0, 0}, true},
        {"just inside the far corner", rect(0, 0, 10, 10), {9.9, 9.9}, true},
        {"right edge", rect(0, 0, 10, 10), {10, 5}, false},
        {"bottom edge", rect(0, 0, 10, 10), {5, 10}, false},
        {"left of it", rect(0, 0, 10, 10), {-0.1, 5}, false},
        {"zero height", rect(0, 0, 10, 0), {5, 0}, false},
        {"zero width", rect(0, 0, 0, 10), {0, 5}, false},
        {"negative width, inside", rect(10, 0, -10, 10), {0, 5}, true},
        {"negative width, old left edge", rect(10, 0, -10, 10), {10, 5}, false},
        {"negative height, inside", rect(0, 10, 10, -10), {5, 0.5}, true},
        {"rotated: unrotated corner", rotated, {0.5, 0.5}, true},
        {"rotated: outside the unrotated bounds", rotated, {12, 5}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        AnnotationDocument document;
        document.add(c.annotation);
        EXPECT_EQ(document.annotationAt(c.point).has_value(), c.hit);
    }
}

// A higher zIndex wins both the hit and the top place in painting. Among equal values the sort
// keeps list order, so the later one is painted last, while the hit goes to the earlier one.
TEST(AnnotationDocument, HitTestAndPaintOrderDisagreeOnlyAmongEqualZ) {
    AnnotationDocument document;
    const Annotation low = rect(0, 0, 10, 10, 2);
    const Annotation high = rect(0, 0, 10, 10, 5);
    const Annotation lowLater = rect(0, 0, 10, 10, 2);
    document.add(low);
    document.add(high);
    document.add(lowLater);
    EXPECT_EQ(document.annotationAt(QPointF(1, 1)), high);
    EXPECT_EQ(document.sortedAnnotations(), (QList<Annotation>{low, lowLater, high}));

    // Takes away the clear winner, leaving two annotations with zIndex 2 to show the tie.
    document.removeByID(high.id);
    EXPECT_EQ(document.annotationAt(QPointF(1, 1)), low);     // first added wins the hit
    EXPECT_EQ(document.sortedAnnotations().last(), lowLater); // last added painted on top
    EXPECT_EQ(document.annotations(), (QList<Annotation>{low, lowLater})); // list order untouched
}

TEST(AnnotationDocument, NextZIndexIsOneAboveTheHighest) {
    // The result is the highest value plus one, wherever it stands in the list: {0, 5, 3} gives 6.
    // Negative values are not raised to zero, so {-4, -2} gives -1. At the qint64 maximum the
    // result stays there, because adding one would overflow.
    const std::vector<std::pair<std::vector<qint64>, qint64>> cases = {
        {{0, 5, 3}, 6},
        {{-4, -2}, -1},
        {{std::numeric_limits<qint64>::max()}, std::numeric_limits<qint64>::max()},
        {{std::numeric_limits<qint64>::max() - 1}, std::numeric_limits<qint64>::max()},
        {{std::numeric_limits<qint64>::min()}, std::numeric_limits<qint64>::min() + 1},
    };
    for (const auto& [zs, expected] : cases) {
        AnnotationDocument document;
        for (qint64 z : zs)
            document.add(rect(0, 0, 1, 1, z));
        EXPECT_EQ(document.nextZIndex(), expected);
    }
}
