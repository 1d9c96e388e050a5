/*
 * Plays presses, drags and releases into an EditorViewModel and checks what they leave in the
 * AnnotationDocument it edits. The fixture gives each test a new document and a view model
 * pointing at it, so tests seed and read the document directly while gestures go through the view
 * model. Gestures run press, drags, release, and a shape is added at the release. Further tests
 * cover selection, snapping, zoom, undo steps and change signals. Expected positions are worked
 * out by hand from the sizes of the seeded boxes.
 */
#include "ViewModels/EditorViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

using K = AnnotationKind;

// The id is random, so two calls with the same arguments give different annotations. A test that
// later compares whole annotations or looks one up must keep the object it passed in.
Annotation box(double x, double y, double w, double h, qint64 z = 0,
               AnnotationKind kind = K::Rectangle{}) {
    return Annotation(QUuid::createUuid(), std::move(kind), QPointF(x, y), QSizeF(w, h), 0, z,
                      AnnotationStyle::defaultStyle());
}

void press(EditorViewModel& vm, QPointF at) {
    vm.handleMouseDown(at);
}

// A press, drag events through `via`, and a release at `to`.
void stroke(EditorViewModel& vm, QPointF from, const QList<QPointF>& via, QPointF to) {
    // Sends no drag event of its own for `to`. With an empty `via` the view model has to take the
    // end point from the release alone, and several cases depend on that.
    vm.handleMouseDown(from);
    for (const QPointF& point : via)
        vm.handleMouseDragged(point);
    vm.handleMouseUp(to);
}

// The style expected from the highlight tool, which differs from the default in two fields: a
// yellow fill and no stroke.
AnnotationStyle highlightStyle() {
    AnnotationStyle style = AnnotationStyle::defaultStyle();
    style.fillColor = CodableColor::yellow();
    style.strokeWidth = 0;
    return style;
}

// What a gesture should produce. The id and z index are left out because expectCreated checks them
// separately; the style falls back to the default, so only the highlight row has to name one.
struct Made {
    AnnotationKind kind;
    QPointF position;
    QSizeF size;
    AnnotationStyle style = AnnotationStyle::defaultStyle();
};

class EditorViewModelTest : public ::testing::Test {
protected:
    // Must stay above `vm`, which is given its address: members are built in this order and
    // destroyed in reverse, so the document outlives the view model.
    AnnotationDocument document;
    EditorViewModel vm{&document};

    // The one annotation the last gesture added, checked against `made`.
    void expectCreated(const std::optional<Made>& made, qsizetype countBefore, qint64 z) {
        // An empty `made` means that the gesture must add nothing.
        if (!made) {
            EXPECT_EQ(document.annotations().size(), countBefore);
            return;
        }
        // A failed ASSERT leaves only this helper, not the test that called it; here it keeps the
        // checks below from reading some older annotation as the new one.
        ASSERT_EQ(document.annotations().size(), countBefore + 1);
        const Annotation& a = document.annotations().last();
        EXPECT_EQ(a.kind, made->kind);
        EXPECT_EQ(a.position, made->position);
        EXPECT_EQ(a.size, made->size);
        EXPECT_EQ(a.style, made->style);
        EXPECT_EQ(a.rotation, 0);
        EXPECT_EQ(a.zIndex, z);
        EXPECT_FALSE(a.id.isNull());
        // A newly drawn annotation becomes the selection.
        EXPECT_EQ(vm.selectedAnnotationID(), a.id);
    }
};

} // namespace

TEST_F(EditorViewModelTest, StartsIdleWithTheSelectTool) {
    EXPECT_EQ(vm.document(), &document);
    EXPECT_EQ(vm.selectedTool(), AnnotationTool::select);
    EXPECT_EQ(vm.selectedAnnotationID(), std::nullopt);
    EXPECT_EQ(vm.toolStyle(), AnnotationStyle::defaultStyle());
    EXPECT_TRUE(vm.snapGuides().isEmpty());
    EXPECT_FALSE(vm.isDrawing());
    EXPECT_FALSE(vm.isDraggingAnnotation());
    EXPECT_EQ(vm.scale(), 1.0);
    EXPECT_EQ(vm.offset(), QSizeF(0, 0));
    // The canvas size when no background image is given. The snapping test relies on it for its
    // right edge at 1920 and its centre at 960.
    EXPECT_EQ(vm.canvasSize(), QSizeF(1920, 1080));
}

TEST_F(EditorViewModelTest, EveryToolOnAClickAndADrag) {
    const QPointF click(300, 200);
    // The drag spans 100 by 80, the size most rows below expect.
    const QPointF from(400, 300), via(450, 340), to(500, 380);
    // The drag below sends `to` twice, as the last drag event and as the release, yet the expected
    // stroke holds it once: a release on the last point adds no second copy.
    const QList<QPointF> strokePoints = {from, via, to};
    struct Row {
        AnnotationTool tool;
        std::optional<Made> onClick;
        std::optional<Made> onDrag;
    };
    // Only text and stamp make something on a click. On the 100 by 80 drag, text comes out 150
    // wide, callout 200 wide and magnify 100 by 100. A stamp keeps its 48 by 48 and sits at the
    // release point, not at the press. Select, fill, colour picker and crop add nothing either
    // way.
    const std::vector<Row> rows = {
        {AnnotationTool::select, {}, {}},
        {AnnotationTool::arrow,
         {},
         Made{K::Arrow{from, to, ArrowHeadStyle::filled, false}, from, {100, 80}}},
        {AnnotationTool::rectangle, {}, Made{K::Rectangle{}, from, {100, 80}}},
        {AnnotationTool::ellipse, {}, Made{K::Ellipse{}, from, {100, 80}}},
        {AnnotationTool::line, {}, Made{K::Line{strokePoints}, from, {100, 80}}},
        {AnnotationTool::freehand, {}, Made{K::Line{strokePoints}, from, {100, 80}}},
        {AnnotationTool::text, Made{K::Text{"Text"}, click, {150, 30}},
         Made{K::Text{"Text"}, from, {150, 80}}},
        {AnnotationTool::callout, {}, Made{K::Callout{"Callout", 1}, from, {200, 80}}},
        {AnnotationTool::highlight, {}, Made{K::Highlight{}, from, {100, 80}, highlightStyle()}},
        {AnnotationTool::blur, {}, Made{K::Blur{BlurStyle::pixelate, 10}, from, {100, 80}}},
        {AnnotationTool::stamp, Made{K::Stamp{StampType::checkmark}, click, {48, 48}},
         Made{K::Stamp{StampType::checkmark}, to, {48, 48}}},
        {AnnotationTool::magnify, {}, Made{K::Magnify{2.0}, from, {100, 100}}},
        {AnnotationTool::fill, {}, {}},
        {AnnotationTool::colorPicker, {}, {}},
        {AnnotationTool::crop, {}, {}},
    };
    // Makes the test fail when a tool is added without a row here.
    ASSERT_EQ(qsizetype(rows.size()), AnnotationTools::allCases().size());
    for (const Row& row : rows) {
        SCOPED_TRACE(AnnotationTools::id(row.tool).toStdString());
        // The seed lies clear of both gestures, so no press hits it. Its z of 4 makes 5 the
        // expected z of the new annotation, one above what is there.
        document.setAnnotations({box(1000, 900, 10, 10, 4)});
        // The document has just been refilled, so a selection from the previous row would name an
        // annotation that is gone.
        vm.setSelectedAnnotationID(std::nullopt);
        vm.setSelectedTool(row.tool);

        stroke(vm, click, {}, click);
        expectCreated(row.onClick, 1, 5);
        EXPECT_FALSE(vm.isDrawing());
        EXPECT_TRUE(vm.freehandPoints().isEmpty());

        document.setAnnotations({box(1000, 900, 10, 10, 4)});
        vm.setSelectedAnnotationID(std::nullopt);
        stroke(vm, from, {via, to}, to);
        expectCreated(row.onDrag, 1, 5);
        EXPECT_TRUE(vm.freehandPoints().isEmpty());
        // Drawing does not switch back to the select tool, so several shapes can be drawn in a
        // row.
        EXPECT_EQ(vm.selectedTool(), row.tool);
    }
}

TEST_F(EditorViewModelTest, MinimumSizeAndDirectionOfADrawnShape) {
    struct Case {
        const char* name;
        AnnotationTool tool;
        QPointF from;
        QList<QPointF> via;
        QPointF to;
        // Empty when the gesture is too small to make anything.
        std::optional<QRectF> bounds;
    };
    // A drag counts once it exceeds 5 points in one direction: 5 by 5 makes nothing, 5.5 by 0
    // does. Strokes are judged by the extent of all their points, not by the distance from start
    // to end, so 4 by 5 is dropped while a loop ending 2 points from its start is kept. Arrows and
    // lines thinner than their stroke of 3 are widened about their middle: y 50 becomes 48.5 to
    // 51.5, and x 40 to 41 becomes 39 to 42. The flat rectangle keeps its height of 0.
    const std::vector<Case> cases = {
        {"5 by 5 is a click", AnnotationTool::rectangle, {10, 10}, {}, {15, 15}, {}},
        {"5.5 wide, 0 high",
         AnnotationTool::rectangle,
         {10, 10},
         {},
         {15.5, 10},
         QRectF(10, 10, 5.5, 0)},
        {"drawn up and left",
         AnnotationTool::ellipse,
         {90, 80},
         {},
         {10, 20},
         QRectF(10, 20, 80, 60)},
        {"a stroke that ends near its start is kept",
         AnnotationTool::freehand,
         {100, 100},
         {{200, 100}, {200, 200}, {100, 200}},
         {102, 101},
         QRectF(100, 100, 100, 100)},
        {"a stroke that stays within 5 points is dropped",
         AnnotationTool::freehand,
         {100, 100},
         {{104, 103}, {101, 105}},
         {102, 101},
         {}},
        {"a straight line is widened to its stroke",
         AnnotationTool::line,
         {100, 100},
         {{200, 100}},
         {300, 100},
         QRectF(100, 98.5, 200, 3)},
        {"a horizontal arrow is widened to its stroke",
         AnnotationTool::arrow,
         {300, 50},
         {},
         {100, 50},
         QRectF(100, 48.5, 200, 3)},
        {"a vertical arrow is widened to its stroke",
         AnnotationTool::arrow,
         {40, 10},
         {},
         {41, 90},
         QRectF(39, 10, 3, 80)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts empty, so the annotation at index 0 is the one it drew.
        document.setAnnotations({});
        vm.setSelectedTool(c.tool);
        stroke(vm, c.from, c.via, c.to);
        if (!c.bounds) {
            EXPECT_TRUE(document.annotations().isEmpty());
            continue;
        }
        ASSERT_EQ(document.annotations().size(), 1);
        EXPECT_EQ(document.annotations().at(0).bounds(), *c.bounds);
    }

    // The arrow keeps its direction; the stroke keeps every point, the release point included.
    document.setAnnotations({});
    vm.setSelectedTool(AnnotationTool::arrow);
    // The drag point (50, 50) must leave no trace, since an arrow is made of the press and the
    // release only.
    stroke(vm, {90, 80}, {{50, 50}}, {10, 20});
    const auto* arrow = document.annotations().at(0).kind.as<K::Arrow>();
    ASSERT_NE(arrow, nullptr);
    EXPECT_EQ(arrow->start, QPointF(90, 80));
    EXPECT_EQ(arrow->end, QPointF(10, 20));

    vm.setSelectedTool(AnnotationTool::line);
    // The arrow is still in the document, so this stroke lands at index 1. Its release point was
    // not among the drag events and has to be appended.
    stroke(vm, {0, 0}, {{10, 10}, {20, 0}}, {30, 10});
    EXPECT_EQ(document.annotations().at(1).kind,
              AnnotationKind(K::Line{{{0, 0}, {10, 10}, {20, 0}, {30, 10}}}));
}

// The arrow is level, so without widening its bounds would have no height. The press at (200, 100)
// lies on its middle.
TEST_F(EditorViewModelTest, AWidenedArrowCanBeSelectedAndDeleted) {
    vm.setSelectedTool(AnnotationTool::arrow);
    stroke(vm, {100, 100}, {{200, 100}}, {300, 100});
    ASSERT_EQ(document.annotations().size(), 1);
    vm.setSelectedTool(AnnotationTool::select);
    // Drawing has already selected the arrow; clearing that makes the check below prove that the
    // press found it.
    vm.setSelectedAnnotationID(std::nullopt);
    press(vm, {200, 100});
    vm.handleMouseUp({200, 100});
    ASSERT_EQ(vm.selectedAnnotationID(), document.annotations().at(0).id);
    vm.deleteSelected();
    EXPECT_TRUE(document.annotations().isEmpty());
    EXPECT_EQ(vm.selectedAnnotationID(), std::nullopt);
}

// A new callout gets the number of callouts present plus one.
TEST_F(EditorViewModelTest, CalloutsAreNumberedByTheCalloutsPresent) {
    vm.setSelectedTool(AnnotationTool::callout);
    const auto step = [&] {
        return document.annotations().last().kind.as<K::Callout>()->stepNumber;
    };
    stroke(vm, {0, 0}, {}, {10, 10});
    EXPECT_EQ(step(), 1);
    stroke(vm, {0, 0}, {}, {10, 10});
    stroke(vm, {0, 0}, {}, {10, 10});
    EXPECT_EQ(step(), 3);
    // This leaves the callouts numbered 2 and 3. Two are present, so the next one is numbered 3 as
    // well.
    document.removeAt(0);
    stroke(vm, {0, 0}, {}, {10, 10});
    EXPECT_EQ(step(), 3); // numbers are not reused or renumbered
}

// The kind of shape is taken from the tool selected at the release, not from the one at the press.
TEST_F(EditorViewModelTest, ToolChangesDuringADrawingApplyAtTheRelease) {
    vm.setSelectedTool(AnnotationTool::rectangle);
    press(vm, {10, 10});
    vm.handleMouseDragged({60, 60});
    vm.setSelectedTool(AnnotationTool::ellipse);
    EXPECT_TRUE(vm.isDrawing());
    vm.handleMouseUp({60, 60});
    ASSERT_EQ(document.annotations().size(), 1);
    EXPECT_EQ(document.annotations().at(0).kind, AnnotationKind(K::Ellipse{}));

    vm.setSelectedTool(AnnotationTool::rectangle);
    press(vm, {10, 10});
    // Select draws nothing, so the release ends the drawing without adding a shape, although 50 by
    // 50 is well over the minimum.
    vm.setSelectedTool(AnnotationTool::select);
    vm.handleMouseUp({60, 60});
    EXPECT_FALSE(vm.isDrawing());
    EXPECT_EQ(document.annotations().size(), 1);
}

TEST_F(EditorViewModelTest, PressSelectsOrClears) {
    // Covers 100 to 150 both ways: (120, 120) is inside it and (500, 500) is outside.
    const Annotation a = box(100, 100, 50, 50);
    document.add(a);
    press(vm, {120, 120});
    EXPECT_EQ(vm.selectedAnnotationID(), a.id);
    EXPECT_TRUE(vm.isDraggingAnnotation());
    // This is the position of the annotation when the drag began, not the point that was pressed.
    EXPECT_EQ(vm.dragStartPosition(), QPointF(100, 100));
    vm.handleMouseUp({120, 120});

    vm.setSelectedTool(AnnotationTool::rectangle);
    press(vm, {500, 500});
    EXPECT_EQ(vm.selectedAnnotationID(), a.id); // a drawing tool keeps the selection
    // Press and release at one point are a click, which makes no rectangle, so the document still
    // holds just `a`.
    vm.handleMouseUp({500, 500});

    vm.setSelectedTool(AnnotationTool::select);
    press(vm, {500, 500});
    EXPECT_EQ(vm.selectedAnnotationID(), std::nullopt);
    EXPECT_FALSE(vm.isDraggingAnnotation());
}

TEST_F(EditorViewModelTest, AClickWithoutMovementLeavesNoUndoStep) {
    const Annotation a = box(100, 100, 50, 50);
    document.add(a);
    document.add(box(400, 400, 10, 10));
    document.undo(); // a pending redo
    // Created after the setup, so it counts only what the click causes.
    QSignalSpy changed(&document, &AnnotationDocument::annotationsChanged);
    press(vm, {120, 120});
    vm.handleMouseUp({120, 120});
    EXPECT_EQ(changed.count(), 0);
    // Recording a step would throw the pending redo away, so its survival shows that the click
    // recorded none.
    EXPECT_TRUE(document.canRedo());
    EXPECT_EQ(vm.selectedAnnotationID(), a.id);
}

TEST_F(EditorViewModelTest, AMoveCentresOnThePointerAndIsOneUndoStep) {
    const Annotation a = box(200, 200, 100, 50);
    document.add(a);
    press(vm, {210, 210});
    vm.handleMouseDragged({212, 210});
    // The box jumps so that its centre is under the pointer, wherever it was grabbed: 212 - 50 =
    // 162 and 210 - 25 = 185. A pointer movement of 2 points is enough to start this.
    EXPECT_EQ(document.annotations().at(0).position, QPointF(162, 185));
    vm.handleMouseDragged({400, 300});
    vm.handleMouseDragged({500, 400});
    EXPECT_EQ(document.annotations().at(0).position, QPointF(450, 375));
    vm.handleMouseUp({500, 400});
    EXPECT_FALSE(vm.isDraggingAnnotation());

    // A single undo takes back all three drag events, not just the last.
    vm.undo();
    EXPECT_EQ(document.annotations(), QList<Annotation>{a});
    vm.undo(); // back past the move is the add
    EXPECT_TRUE(document.annotations().isEmpty());
    // The first redo restores the add, the second the whole move.
    vm.redo();
    vm.redo();
    EXPECT_EQ(document.annotations().at(0).position, QPointF(450, 375));
}

TEST_F(EditorViewModelTest, AMoveSnapsAndClearsItsGuidesOnRelease) {
    struct Case {
        const char* name;
        QPointF pointer;
        QPointF expected;
        qsizetype guides;
    };
    // The box is 100 by 50 and centred on the pointer before it snaps. At 1867 its right edge is
    // at 1917 and is pulled 3 points to 1920, giving x 1820. At 962 its centre goes to 960, giving
    // 910. At 152 its left edge goes from 102 to the other box's 103. Heights are chosen to match
    // nothing, so each snap yields one guide.
    const std::vector<Case> cases = {
        {"right edge near 1920", {1867, 400}, {1820, 375}, 1},
        {"centre near 960", {962, 400}, {910, 375}, 1},
        {"left edge of the other", {152, 700}, {103, 675}, 1},
        {"nothing near", {600, 700}, {550, 675}, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Annotation moving = box(500, 500, 100, 50);
        document.setAnnotations({moving, box(103, 100, 20, 20)});
        press(vm, {520, 520});
        vm.handleMouseDragged(c.pointer);
        EXPECT_EQ(document.annotations().at(0).position, c.expected);
        EXPECT_EQ(vm.snapGuides().size(), c.guides);
        vm.handleMouseUp(c.pointer);
        // Guides last only as long as the drag, including in the cases that snapped.
        EXPECT_TRUE(vm.snapGuides().isEmpty());
    }
}

TEST_F(EditorViewModelTest, MovingAnArrowOrLineMovesItsDrawing) {
    // Position and size match the box around the two ends, and its centre (150, 125) is where the
    // press below lands.
    const Annotation arrow = box(100, 100, 100, 50, 0, K::Arrow{{100, 100}, {200, 150}});
    const Annotation line =
        box(300.1, 300.2, 10.3, 10.7, 1, K::Line{{{300.1, 300.2}, {310.4, 310.9}}});
    document.add(arrow);
    document.add(line);

    press(vm, {150, 125});
    vm.handleMouseDragged({250.3, 425.7});
    vm.handleMouseDragged({450.3, 625.7}); // (400.3, 600.7): 300.3 right, 500.7 down
    vm.handleMouseUp({450.3, 625.7});
    const Annotation& moved = document.annotations().at(0);
    // Taken from the stored position, so the check says that both ends moved by the same amount as
    // the position did.
    const QPointF delta = moved.position - arrow.position;
    EXPECT_EQ(*moved.kind.as<K::Arrow>(),
              (K::Arrow{QPointF(100, 100) + delta, QPointF(200, 150) + delta}));

    vm.setSelectedAnnotationID(line.id);
    // The size changes to 50 by 50, but the points are only shifted by the change in position, not
    // stretched: they stay 10.3 by 10.7 apart.
    vm.updateSelectedAnnotationGeometry({0, 0}, {50, 50}, 0);
    // Written as subtractions so that the expected points carry the same rounding as the shift.
    EXPECT_EQ(
        document.annotations().at(1).kind,
        AnnotationKind(K::Line{{{300.1 - 300.1, 300.2 - 300.2}, {310.4 - 300.1, 310.9 - 300.2}}}));
    EXPECT_EQ(document.annotations().at(1).position, QPointF(0, 0));

    // Undo gives the drawings back exactly, not through a round trip of additions.
    vm.undo();
    vm.undo();
    // The two undos took back the geometry edit and the move; the two adds remain.
    EXPECT_EQ(document.annotations(), (QList<Annotation>{arrow, line}));
}

TEST_F(EditorViewModelTest, ZoomAndPanMapThePointerOntoTheCanvas) {
    vm.setScale(2);
    vm.setOffset(QSizeF(100, 50));
    // A canvas point is the view point less the offset, divided by the scale: (300 - 100) / 2 =
    // 100 and (250 - 50) / 2 = 100. The last two pairs cover negative and fractional results.
    const std::vector<std::pair<QPointF, QPointF>> points = {{{100, 50}, {0, 0}},
                                                             {{300, 250}, {100, 100}},
                                                             {{0, 0}, {-50, -25}},
                                                             {{101, 51}, {0.5, 0.5}}};
    for (const auto& [view, canvas] : points) {
        EXPECT_EQ(vm.viewToCanvas(view), canvas);
        EXPECT_EQ(vm.canvasToView(canvas), view);
    }
    // Zero and negative scales are ignored and the old scale stays. A scale of 0 could not be
    // inverted to map the pointer back to the canvas.
    vm.setScale(0);
    vm.setScale(-1);
    EXPECT_EQ(vm.scale(), 2);

    // A press lands on what is drawn under the pointer, and a drag follows the pointer.
    const Annotation a = box(200, 200, 100, 50);
    document.add(a);
    // Mouse events arrive in view coordinates: canvas (210, 210) is view (520, 470) here. The
    // other tests can skip the conversion because at scale 1 and offset 0 the two are equal.
    press(vm, vm.canvasToView({210, 210}));
    EXPECT_EQ(vm.selectedAnnotationID(), a.id);
    vm.handleMouseDragged(vm.canvasToView({700, 700}));
    EXPECT_EQ(document.annotations().at(0).position, QPointF(650, 675));
    vm.handleMouseUp(vm.canvasToView({700, 700}));

    vm.setSelectedTool(AnnotationTool::rectangle);
    stroke(vm, vm.canvasToView({10, 10}), {}, vm.canvasToView({40, 30}));
    // The size is stored in canvas points, 30 by 20, although the pointer travelled 60 by 40 in
    // the view.
    EXPECT_EQ(document.annotations().last().bounds(), QRectF(10, 10, 30, 20));
}

TEST(EditorViewModelCanvas, SnapsToTheBackgroundImageEdges) {
    AnnotationDocument document;
    // The pixels are never filled in, since only the size and the pixel ratio matter.
    QImage image(1600, 1200, QImage::Format_ARGB32);
    image.setDevicePixelRatio(2); // 800 x 600 points
    EditorViewModel vm(&document, image);
    EXPECT_EQ(vm.canvasSize(), QSizeF(800, 600));
    document.add(box(100, 100, 100, 50));
    press(vm, {150, 125});
    // Centred on 748, the box would span 698 to 798. Its right edge is 2 points from the image
    // edge at 800, so x becomes 700.
    vm.handleMouseDragged({748, 200});
    EXPECT_EQ(document.annotations().at(0).position.x(), 700);
    ASSERT_EQ(vm.snapGuides().size(), 1);
    EXPECT_EQ(vm.snapGuides().at(0).position, 800);
}

TEST_F(EditorViewModelTest, DeleteClearsTheSelection) {
    vm.deleteSelected(); // nothing selected
    EXPECT_FALSE(document.canUndo());

    const Annotation a = box(0, 0, 10, 10);
    document.add(a);
    document.add(box(20, 20, 10, 10));
    vm.setSelectedAnnotationID(a.id);
    vm.deleteSelected();
    EXPECT_EQ(document.annotations().size(), 1);
    EXPECT_EQ(vm.selectedAnnotationID(), std::nullopt);

    vm.undo(); // a is back
    vm.undo();
    vm.undo(); // before both adds: a is gone
    // The view model accepts an id that the document does not hold. The selection then names
    // nothing, and deleting it just clears the id, with no undo step and the redo steps kept.
    vm.setSelectedAnnotationID(a.id);
    EXPECT_EQ(vm.selectedAnnotation(), std::nullopt);
    vm.deleteSelected();
    EXPECT_EQ(vm.selectedAnnotationID(), std::nullopt);
    EXPECT_FALSE(document.canUndo());
    EXPECT_TRUE(document.canRedo());
}

TEST_F(EditorViewModelTest, InspectorEditsAreOneUndoStepEach) {
    const Annotation a = box(0, 0, 10, 10);
    document.add(a);
    vm.setSelectedAnnotationID(a.id);
    // Setting the style the annotation already has still counts as an edit, so these two calls
    // record two steps.
    vm.updateSelectedAnnotationStyle(a.style);
    vm.updateSelectedAnnotationStyle(a.style);
    AnnotationStyle thick = a.style;
    thick.strokeWidth = 8;
    vm.updateSelectedAnnotationStyle(thick);
    vm.updateSelectedAnnotationGeometry({5, 6}, {7, 8}, 30);
    const Annotation& edited = document.annotations().at(0);
    EXPECT_EQ(edited.style, thick);
    EXPECT_EQ(edited.bounds(), QRectF(5, 6, 7, 8));
    EXPECT_EQ(edited.rotation, 30);

    // Four steps: two unchanged styles, the thick stroke and the geometry. The undo after the loop
    // takes back the add and empties the history.
    for (int i = 0; i < 4; ++i)
        vm.undo();
    EXPECT_EQ(document.annotations(), QList<Annotation>{a});
    vm.undo();
    EXPECT_FALSE(document.canUndo());

    vm.setSelectedAnnotationID(QUuid::createUuid()); // names nothing
    vm.updateSelectedAnnotationStyle(thick);
    vm.updateSelectedAnnotationGeometry({1, 1}, {1, 1}, 0);
    vm.moveAnnotation({1, 1});
    // The history was empty before these three calls, so this shows that none of them recorded a
    // step.
    EXPECT_FALSE(document.canUndo());
}

TEST_F(EditorViewModelTest, DragsWithoutAMoveDoNothing) {
    document.add(box(0, 0, 10, 10));
    QSignalSpy changed(&document, &AnnotationDocument::annotationsChanged);
    vm.handleMouseDragged({50, 50}); // no press
    // Misses the box, which covers 0 to 10, so the drag that follows has nothing to move.
    press(vm, {500, 500});           // empty canvas
    vm.handleMouseDragged({50, 50});
    vm.handleMouseUp({50, 50});
    EXPECT_EQ(changed.count(), 0);
}

TEST_F(EditorViewModelTest, SettersSignalOnlyOnChangeButGuidesAlways) {
    QSignalSpy tool(&vm, &EditorViewModel::selectedToolChanged);
    QSignalSpy offset(&vm, &EditorViewModel::offsetChanged);
    QSignalSpy guides(&vm, &EditorViewModel::snapGuidesChanged);
    // Both values are the ones a new view model starts with.
    vm.setSelectedTool(AnnotationTool::select);
    vm.setOffset(QSizeF(0, 0));
    EXPECT_EQ(tool.count() + offset.count(), 0);
    vm.setSelectedTool(AnnotationTool::crop);
    vm.setOffset(QSizeF(0, 1e-13)); // a change Qt's fuzzy comparison would miss
    EXPECT_EQ(tool.count(), 1);
    EXPECT_EQ(offset.count(), 1);

    // Back to the tool under which a press can pick up the box.
    vm.setSelectedTool(AnnotationTool::select);
    document.add(box(600, 600, 10, 10));
    press(vm, {605, 605});
    vm.handleMouseDragged({700, 700}); // no match, still an assignment
    vm.handleMouseDragged({700, 700});
    vm.handleMouseUp({700, 700});
    // One signal for each drag and one for the release that clears the guides, though the list was
    // empty throughout. The press sends none.
    EXPECT_EQ(guides.count(), 3);
}
