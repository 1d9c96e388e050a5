/*
 * Sends real mouse, wheel, pinch and key events to the canvas and checks the zoom, pan, selection
 * and pixels that result. Mouse and key input goes to the interaction layer on top of the canvas.
 * Zooming and panning change the view model at once, while clicks, drawing and deleting are posted
 * to it, so those tests must call settle() before they look. A view point equals the canvas point
 * times the scale plus the offset, and most expected numbers follow from that.
 */
#include "Views/Editor/AnnotationCanvas.h"

#include "ViewModels/EditorViewModel.h"
#include "Views/Editor/CanvasInteractionHandler.h"
#include "Views/Editor/EditorView.h"
#include "Views/Editor/ToolPalette.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QNativeGestureEvent>
#include <QPainter>
#include <QPointingDevice>
#include <QTest>
#include <QWheelEvent>

#include <gtest/gtest.h>

namespace {

QImage imageOfSize(int width, int height) {
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    return image;
}

// A canvas of exactly `size`, shown, as the user would first see it.
struct Canvas {
    // The size is set before show() because the first show fits the image to the canvas. Without a
    // background there is nothing to fit, and the view starts at scale 1 and offset 0.
    explicit Canvas(const QImage& background = QImage(), QSize size = QSize(800, 600))
        : viewModel(&document, background) {
        canvas.resize(size);
        canvas.show();
    }
    AnnotationDocument document;
    EditorViewModel viewModel;
    AnnotationCanvas canvas{&viewModel};
};

// Fill and stroke share one colour, so a sampled pixel does not depend on whether it hits the
// border or the inside.
Annotation rectangleAt(QRectF bounds, qint64 z = 0, CodableColor fill = {0, 0, 1, 1}) {
    AnnotationStyle style;
    style.fillColor = fill;
    style.strokeColor = fill;
    return Annotation(QUuid::createUuid(), AnnotationKind::Rectangle{}, bounds.topLeft(),
                      bounds.size(), 0, z, style);
}

// For a zoom gesture the value is a relative change, not a factor: 0.5 means 1.5 times the current
// zoom.
void pinch(QWidget* target, Qt::NativeGestureType type, double value) {
    QNativeGestureEvent event(type, QPointingDevice::primaryPointingDevice(), 1, QPointF(0, 0),
                              QPointF(0, 0), QPointF(0, 0), value, QPointF());
    QCoreApplication::sendEvent(target, &event);
}

// 120 is the angle delta of one ordinary wheel notch; a negative count turns the wheel the other
// way.
void ctrlWheel(QWidget* target, int notches) {
    QWheelEvent event(QPointF(0, 0), QPointF(0, 0), QPoint(), QPoint(0, 120 * notches),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(target, &event);
}

// Posted view-model calls run when the event loop turns.
void settle() {
    QCoreApplication::processEvents();
}

} // namespace

TEST(AnnotationCanvas, FitsAnImageOnFirstShowAndWritesTheZoomIntoTheViewModel) {
    Canvas c(imageOfSize(1000, 500));
    // The width limits the fit: 800 / 1000 is 0.8, against 600 / 500 for the height, and nine
    // tenths of 0.8 is 0.72. The image is then 720 by 360, so centring leaves 40 at the sides and
    // 120 above and below.
    EXPECT_NEAR(c.viewModel.scale(), 0.72, 1e-12);
    EXPECT_NEAR(c.viewModel.offset().width(), 40, 1e-9);
    EXPECT_NEAR(c.viewModel.offset().height(), 120, 1e-9);
    // A later resize does not fit again.
    c.canvas.resize(400, 300);
    EXPECT_DOUBLE_EQ(c.viewModel.scale(), 0.72);

    Canvas blank;
    EXPECT_DOUBLE_EQ(blank.viewModel.scale(), 1);
    EXPECT_EQ(blank.viewModel.offset(), QSizeF(0, 0));
}

TEST(AnnotationCanvas, PinchAndCtrlWheelZoomWithinTheLimits) {
    struct Case {
        const char* name;
        std::function<void(QWidget*)> input;
        double scale;
    };
    // The scale is kept between 0.1 and 10, so 25 and 0.05 end at the limits. Successive pinch
    // changes multiply: 1.5 times 4/3 is 2. One wheel notch multiplies by 1.1.
    const Case cases[] = {
        {"pinch to 25 times",
         [](QWidget* w) {
             pinch(w, Qt::BeginNativeGesture, 0);
             pinch(w, Qt::ZoomNativeGesture, 24);
         },
         10},
        {"pinch to 0.05",
         [](QWidget* w) {
             pinch(w, Qt::BeginNativeGesture, 0);
             pinch(w, Qt::ZoomNativeGesture, -0.95);
         },
         0.1},
        {"pinch to 2 from the current zoom",
         [](QWidget* w) {
             pinch(w, Qt::BeginNativeGesture, 0);
             pinch(w, Qt::ZoomNativeGesture, 0.5);
             pinch(w, Qt::ZoomNativeGesture, 1.0 / 3);
             pinch(w, Qt::EndNativeGesture, 0);
         },
         2},
        {"ctrl+wheel far in", [](QWidget* w) { ctrlWheel(w, 100); }, 10},
        {"ctrl+wheel far out", [](QWidget* w) { ctrlWheel(w, -100); }, 0.1},
        {"ctrl+wheel one notch", [](QWidget* w) { ctrlWheel(w, 1); }, 1.1},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        // A new canvas without an image starts each case at scale 1.
        Canvas c;
        // Wheel events that the program sends are not passed on to parents, so they go to the
        // canvas itself; pinches reach it through the input layer.
        test.input(test.name[0] == 'c' ? static_cast<QWidget*>(&c.canvas)
                                       : c.canvas.interactionView());
        EXPECT_NEAR(c.viewModel.scale(), test.scale, 1e-9);
    }
    // A pinch goes on from the zoom it started at.
    Canvas c(imageOfSize(1000, 500));
    pinch(&c.canvas, Qt::BeginNativeGesture, 0);
    // A change of 1 doubles the zoom, so the fitted 0.72 becomes 1.44.
    pinch(&c.canvas, Qt::ZoomNativeGesture, 1);
    EXPECT_NEAR(c.viewModel.scale(), 1.44, 1e-9);
}

TEST(AnnotationCanvas, PansOnlyPastTenPointsAndGoesOnFromTheLastPan) {
    Canvas c;
    QWidget* input = c.canvas.interactionView();
    QTest::mousePress(input, Qt::MiddleButton, {}, QPoint(100, 100));
    QTest::mouseMove(input, QPoint(106, 107)); // 9.2 points: not yet a pan
    EXPECT_EQ(c.viewModel.offset(), QSizeF(0, 0));
    // Once past the threshold the pan covers the whole way from the press, (100, 100) to (130,
    // 80), including the part that was held back.
    QTest::mouseMove(input, QPoint(130, 80));
    EXPECT_EQ(c.viewModel.offset(), QSizeF(30, -20));
    QTest::mouseRelease(input, Qt::MiddleButton, {}, QPoint(130, 80));
    QTest::mousePress(input, Qt::MiddleButton, {}, QPoint(300, 300));
    QTest::mouseMove(input, QPoint(306, 306)); // under the threshold: stays
    EXPECT_EQ(c.viewModel.offset(), QSizeF(30, -20));
    // This is 14.1 points from the press, so the pan starts and (10, 10) is added to the earlier
    // (30, -20).
    QTest::mouseMove(input, QPoint(310, 310));
    QTest::mouseRelease(input, Qt::MiddleButton, {}, QPoint(310, 310));
    EXPECT_EQ(c.viewModel.offset(), QSizeF(40, -10));
    // Lets any posted call run first, so the checks below would notice a pan that also drew or
    // selected.
    settle();
    EXPECT_FALSE(c.viewModel.isDrawing());
    EXPECT_FALSE(c.viewModel.selectedAnnotationID());
}

TEST(AnnotationCanvas, ClicksLandOnWhatIsDrawnAtAnyZoom) {
    Canvas c;
    const Annotation target = rectangleAt(QRectF(90, 90, 20, 20));
    c.document.add(rectangleAt(QRectF(280, 230, 40, 40))); // where the view point would be unzoomed
    c.document.add(target);
    // At scale 2 and offset (100, 50) the target covers 280 to 320 across and 230 to 270 down in
    // the view. The click at (300, 250) maps back to (100, 100), the target's centre. The other
    // rectangle would be hit if the point were used unconverted.
    c.viewModel.setScale(2);
    c.viewModel.setOffset(QSizeF(100, 50));
    QTest::mouseClick(c.canvas.interactionView(), Qt::LeftButton, {}, QPoint(300, 250));
    EXPECT_FALSE(c.viewModel.selectedAnnotationID()) << "calls wait for the event loop";
    settle();
    EXPECT_EQ(c.viewModel.selectedAnnotationID(), target.id);

    // What is drawn there is the same annotation.
    QImage image(c.canvas.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    c.canvas.paintCanvas(painter);
    EXPECT_EQ(image.pixelColor(300, 250), QColor(0, 0, 255));
}

TEST(AnnotationCanvas, OnlyTheLeftButtonEdits) {
    Canvas c;
    // With a drawing tool active, a drag wrongly taken for an edit would leave an annotation
    // behind.
    c.viewModel.setSelectedTool(AnnotationTool::rectangle);
    QWidget* input = c.canvas.interactionView();
    for (const Qt::MouseButton button : {Qt::RightButton, Qt::MiddleButton}) {
        QTest::mousePress(input, button, {}, QPoint(10, 10));
        QTest::mouseMove(input, QPoint(60, 60));
        QTest::mouseRelease(input, button, {}, QPoint(60, 60));
    }
    settle();
    EXPECT_TRUE(c.document.annotations().isEmpty());
    // Each of the two drags moves the view by (50, 50).
    EXPECT_EQ(c.viewModel.offset(), QSizeF(100, 100)) << "both drags panned";
    QTest::mousePress(input, Qt::LeftButton, {}, QPoint(10, 10));
    QTest::mouseMove(input, QPoint(60, 60));
    QTest::mouseRelease(input, Qt::LeftButton, {}, QPoint(60, 60));
    settle();
    ASSERT_EQ(c.document.annotations().size(), 1);
    // The offset is now (100, 100) at scale 1, so the drag from (10, 10) to (60, 60) starts at
    // canvas point (-90, -90).
    EXPECT_EQ(c.document.annotations().first().bounds(), QRectF(-90, -90, 50, 50));
}

TEST(AnnotationCanvas, BackspaceAndDeleteRemoveTheSelectionAndOtherKeysPassOn) {
    struct Case {
        Qt::Key key;
        bool deletes;
    };
    for (const Case& test : {Case{Qt::Key_Backspace, true}, Case{Qt::Key_Delete, true},
                             Case{Qt::Key_A, false}, Case{Qt::Key_Escape, false}}) {
        SCOPED_TRACE(test.key);
        Canvas c;
        const Annotation annotation = rectangleAt(QRectF(10, 10, 50, 50));
        c.document.add(annotation);
        c.viewModel.setSelectedAnnotationID(annotation.id);
        // The event is built by hand so that its accepted flag can be read after delivery.
        QKeyEvent press(QEvent::KeyPress, test.key, Qt::NoModifier);
        QCoreApplication::sendEvent(c.canvas.interactionView(), &press);
        // Acceptance is decided during delivery, before settle(), although the deletion itself
        // happens later.
        EXPECT_EQ(press.isAccepted(), test.deletes) << "an unhandled key goes on to the parent";
        settle();
        EXPECT_EQ(c.document.annotations().isEmpty(), test.deletes);
        EXPECT_EQ(c.viewModel.selectedAnnotationID().has_value(), !test.deletes);
    }
    // With nothing selected the keys change nothing.
    Canvas c;
    c.document.add(rectangleAt(QRectF(10, 10, 50, 50)));
    QTest::keyClick(c.canvas.interactionView(), Qt::Key_Delete);
    settle();
    EXPECT_EQ(c.document.annotations().size(), 1);
    EXPECT_FALSE(c.document.canRedo());
}

TEST(AnnotationCanvas, HigherZIndexIsDrawnOnTopWhateverTheListOrder) {
    Canvas c;
    // Red comes first in the list but has the higher z, so painting in list order would cover it
    // with green. They overlap from 50 to 100 both ways; (75, 75) lies in the overlap and (125,
    // 125) in green alone.
    c.document.add(rectangleAt(QRectF(0, 0, 100, 100), 5, {1, 0, 0, 1}));
    c.document.add(rectangleAt(QRectF(50, 50, 100, 100), 1, {0, 1, 0, 1}));
    QImage image(c.canvas.size(), QImage::Format_RGB32);
    QPainter painter(&image);
    c.canvas.paintCanvas(painter);
    EXPECT_EQ(image.pixelColor(75, 75), QColor(255, 0, 0));
    EXPECT_EQ(image.pixelColor(125, 125), QColor(0, 255, 0));
}

TEST(EditorView, PutsThePaletteBesideTheCanvas) {
    AnnotationDocument document;
    EditorViewModel viewModel(&document, imageOfSize(1000, 500));
    EditorView view(&viewModel);
    view.resize(1000, 700);
    view.show();
    EXPECT_LT(view.palette()->geometry().right(), view.canvas()->geometry().left());
    // The input layer covers the canvas exactly, so a position in one is the same position in the
    // other.
    EXPECT_EQ(view.canvas()->interactionView()->geometry(), view.canvas()->rect());
    // The canvas gets what the palette leaves of the 1000 wide view, so the exact scale depends on
    // the layout. The image must be shrunk to fit, but not down to the lower zoom limit.
    EXPECT_GT(viewModel.scale(), 0.1);
    EXPECT_LT(viewModel.scale(), 1);
}
