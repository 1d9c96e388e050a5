/*
 * Runs the snap engine on annotation boxes over a 1920 x 1080 canvas and compares the adjusted
 * position and the guides it reports. A table covers canvas edges, canvas centre and other
 * annotations, with expected guides in the order in which the engine finds them. The helpers build
 * boxes with fresh ids and reduce guides to the parts that can be predicted. A second test deals
 * with the ids themselves.
 */
#include "ViewModels/SnapEngine.h"

#include <QSet>

#include <gtest/gtest.h>

namespace {

using Orientation = SnapGuide::Orientation;

// Every box gets a new random id, so the engine never takes two boxes made here for the same
// annotation.
Annotation box(double x, double y, double w, double h) {
    return Annotation(QUuid::createUuid(), AnnotationKind::Rectangle{}, QPointF(x, y), QSizeF(w, h),
                      0, 0, AnnotationStyle::defaultStyle());
}

// A guide without its id. The ids differ from run to run, so whole guides could not be compared
// with a table.
struct Guide {
    Orientation orientation;
    double position;
    bool operator==(const Guide&) const = default;
};

std::vector<Guide> guidesOf(const SnapEngine::Result& result) {
    std::vector<Guide> guides;
    for (const SnapGuide& guide : result.guides)
        guides.push_back({guide.orientation, guide.position});
    return guides;
}

void PrintTo(const Guide& guide, std::ostream* os) {
    *os << (guide.orientation == Orientation::vertical ? "V" : "H") << "@" << guide.position;
}

const QSizeF kCanvas(1920, 1080);

} // namespace

TEST(SnapEngine, MatchesCloserThanTheThresholdInTestOrder) {
    struct Case {
        const char* name;
        Annotation moving;
        QList<Annotation> others;
        double scale;
        QPointF expected;
        std::vector<Guide> guides;
    };
    // In the nearly full-width case x goes from 2 to 0 at the left edge. The right edge is then at
    // 1917, 3 short of 1920, so x becomes 3. The centre test uses the original 2: 2 + 958.5 =
    // 960.5 is near 960, so x ends at 960 - 958.5 = 1.5. In the last case x moves from 100 to 104,
    // which leaves the second box's 96 a distance of 8 away, although it was 4 from the start.
    const std::vector<Case> cases = {
        {"far from everything", box(300, 300, 100, 50), {}, 1, {300, 300}, {}},
        {"exactly 5 from the left edge does not snap", box(5, 300, 100, 50), {}, 1, {5, 300}, {}},
        {"4.9 from the left edge snaps",
         box(4.9, 300, 100, 50),
         {},
         1,
         {0, 300},
         {{Orientation::vertical, 0}}},
        {"just past the top edge",
         box(-3, 2, 100, 50),
         {},
         1,
         {0, 0},
         {{Orientation::vertical, 0}, {Orientation::horizontal, 0}}},
        {"right and bottom edges",
         box(1818, 1033, 100, 50),
         {},
         1,
         {1820, 1030},
         {{Orientation::vertical, 1920}, {Orientation::horizontal, 1080}}},
        {"canvas centre",
         box(912, 512, 100, 50),
         {},
         1,
         {910, 515},
         {{Orientation::vertical, 960}, {Orientation::horizontal, 540}}},
        // Edge tests read the running value, the centre test the position passed in.
        {"left, right, then centre of a nearly full-width box",
         box(2, 300, 1917, 50),
         {},
         1,
         {1.5, 300},
         {{Orientation::vertical, 0}, {Orientation::vertical, 1920}, {Orientation::vertical, 960}}},
        {"scale multiplies guides, not positions",
         box(1818, 300, 100, 50),
         {},
         2,
         {1820, 300},
         {{Orientation::vertical, 3840}}},
        {"another's left and top edges",
         box(100, 200, 40, 40),
         {box(103, 196, 300, 300)},
         1,
         {103, 196},
         {{Orientation::vertical, 103}, {Orientation::horizontal, 196}}},
        {"another's centre",
         box(100, 200, 40, 40),
         {box(90, 190, 62, 58)},
         1,
         {101, 199},
         {{Orientation::vertical, 121}, {Orientation::horizontal, 219}}},
        {"right edges do not snap to each other",
         box(100, 600, 100, 40),
         {box(52, 300, 150, 40)},
         1,
         {100, 600},
         {}},
        {"a later match compares with the running value",
         box(100, 600, 40, 40),
         {box(102, 200, 500, 40), box(104, 300, 500, 40)},
         1,
         {104, 600},
         {{Orientation::vertical, 102}, {Orientation::vertical, 104}}},
        {"a match can move out of a later one's reach",
         box(100, 600, 40, 40),
         {box(104, 200, 500, 40), box(96, 300, 500, 40)},
         1,
         {104, 600},
         {{Orientation::vertical, 104}}},
    };
    const SnapEngine engine;
    EXPECT_EQ(engine.threshold(), 5);
    for (const Case& c : cases) {
        // Names the table row in any failure below, since all rows share the same two checks.
        SCOPED_TRACE(c.name);
        const SnapEngine::Result result =
            engine.calculateSnaps(c.moving, c.others, kCanvas, c.scale);
        // QPointF compares with a small tolerance, while the guide positions on the next line must
        // match exactly and in order.
        EXPECT_EQ(result.adjustedPosition, c.expected);
        EXPECT_EQ(guidesOf(result), c.guides);
    }
}

TEST(SnapEngine, SkipsTheMovingAnnotationAndGivesEachGuideItsOwnId) {
    const SnapEngine engine;
    const Annotation moving = box(400, 400, 40, 40);
    // The copy keeps the id, and that is what the engine must recognise. At 402 it lies 2 from the
    // moving box, well within the threshold, so without the skip the box would snap to its own old
    // place.
    Annotation stale = moving; // the moving annotation as the document still holds it
    stale.position = QPointF(402, 402);
    const SnapEngine::Result alone = engine.calculateSnaps(moving, {stale}, kCanvas, 1);
    EXPECT_EQ(alone.adjustedPosition, QPointF(400, 400));
    EXPECT_TRUE(alone.guides.isEmpty());

    // Left edge 1 and top edge 2 are both within 5 of the canvas edges, which gives one vertical
    // and one horizontal guide.
    const SnapEngine::Result result = engine.calculateSnaps(box(1, 2, 10, 10), {}, kCanvas, 1);
    // The size has to be asserted, because reading elements 0 and 1 of a shorter list would be out
    // of range.
    ASSERT_EQ(result.guides.size(), 2);
    EXPECT_NE(result.guides.at(0).id, result.guides.at(1).id);
    EXPECT_FALSE(result.guides.at(0).id.isNull());
}
