/*
 * Turns mouse input and commands into edits of an AnnotationDocument and signals changes to its
 * own tool, selection, drag and view state. A gesture passes through handleMouseDown,
 * handleMouseDragged and handleMouseUp, which first convert the view points they use to canvas
 * coordinates. The select tool picks and moves an annotation; the other tools collect points that
 * finishDrawing turns into a new one. The selection is kept as an id and looked up in the document
 * when needed.
 */
#include "ViewModels/EditorViewModel.h"

#include "Models/Annotations/ExactGeometry.h"

#include <algorithm>
#include <cmath>

namespace {

// Below this in both directions a drag is taken for a click, except by text and stamp.
constexpr double kMinimumDrawnSize = 5;
// Stands in for the canvas when the background image has no size.
const QSizeF kDefaultCanvasSize(1920, 1080);

// Accepts the corners in either order: (50, 40) and (10, 70) give the origin (10, 40) and the size
// 40 x 30.
QRectF spanOf(const QPointF& a, const QPointF& b) {
    return QRectF(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())),
                  QSizeF(std::abs(b.x() - a.x()), std::abs(b.y() - a.y())));
}

// QRectF::united() skips empty rectangles, so the extent is taken by hand.
QRectF spanOf(const QList<QPointF>& points) {
    // The list must not be empty, as first() needs an element; buildAnnotation checks this before
    // calling.
    QPointF low = points.first();
    QPointF high = points.first();
    for (const QPointF& point : points) {
        low = QPointF(std::min(low.x(), point.x()), std::min(low.y(), point.y()));
        high = QPointF(std::max(high.x(), point.x()), std::max(high.y(), point.y()));
    }
    return spanOf(low, high);
}

// A straight horizontal or vertical stroke has no area; widen it to the stroke around its
// middle so that the hit test, which uses only the bounds, can find it.
QRectF widenedToStroke(QRectF rect, double strokeWidth) {
    // With a stroke of 4, a line from (0, 10) to (100, 10) has height 0 and grows by 2 each way,
    // to top 8 and height 4. A side at least as long as the stroke is wide stays as it is.
    if (rect.width() < strokeWidth)
        rect.adjust(-(strokeWidth - rect.width()) / 2, 0, (strokeWidth - rect.width()) / 2, 0);
    if (rect.height() < strokeWidth)
        rect.adjust(0, -(strokeWidth - rect.height()) / 2, 0, (strokeWidth - rect.height()) / 2);
    return rect;
}

// Observable fields compare exactly; Qt's own == on points and sizes is fuzzy.
template <typename T>
bool same(const T& a, const T& b) {
    // if constexpr drops the branch not taken, so exactlyEqual needs overloads only for these
    // three types.
    if constexpr (std::is_same_v<T, QPointF> || std::is_same_v<T, QSizeF> ||
                  std::is_same_v<T, QList<QPointF>>)
        return exactlyEqual(a, b);
    else
        return a == b;
}

// Stores `value` and says whether it changed, for the setters to signal.
template <typename T>
bool store(T& field, const T& value) {
    // Returning early on an equal value keeps the setters silent, so a listener that writes the
    // same value back does not set off an endless round of signals.
    if (same(field, value))
        return false;
    field = value;
    return true;
}

// Whether a moved annotation's drawing is still the one taken at the press, so that its points
// can follow the move from there.
bool drawingFollowsMove(const AnnotationKind& current, const AnnotationKind& atPress) {
    // Only arrows and lines are treated as holding points of their own; other kinds move by
    // position alone. The kinds are compared because the annotation may have been given another
    // kind since the press, and the saved points would then replace it.
    const bool drawsPoints = current.as<AnnotationKind::Arrow>() != nullptr ||
                             current.as<AnnotationKind::Line>() != nullptr;
    return drawsPoints && current.kindCase() == atPress.kindCase();
}

} // namespace

EditorViewModel::EditorViewModel(AnnotationDocument* document, const QImage& backgroundImage,
                                 QObject* parent)
    : QObject(parent)
    , m_document(document)
    , m_backgroundImage(backgroundImage) {
    // Checked only in builds with assertions on; the methods below use the pointer without testing
    // it.
    Q_ASSERT(document != nullptr);
}

void EditorViewModel::setSelectedTool(AnnotationTool tool) {
    if (store(m_selectedTool, tool))
        emit selectedToolChanged();
}

void EditorViewModel::setSelectedAnnotationID(const std::optional<QUuid>& id) {
    if (store(m_selectedAnnotationID, id))
        emit selectedAnnotationIDChanged();
}

qsizetype EditorViewModel::selectedIndex() const {
    // Looked up afresh at each use, since edits to the document can shift indices. Callers take a
    // negative result as no selection.
    return m_selectedAnnotationID ? m_document->indexOf(*m_selectedAnnotationID) : -1;
}

std::optional<Annotation> EditorViewModel::selectedAnnotation() const {
    const qsizetype index = selectedIndex();
    if (index < 0)
        return std::nullopt;
    return m_document->annotations().at(index);
}

void EditorViewModel::setToolStyle(const AnnotationStyle& style) {
    if (store(m_toolStyle, style))
        emit toolStyleChanged();
}

void EditorViewModel::setSnapGuides(const QList<SnapGuide>& guides) {
    // Stored and signalled without a comparison, unlike the other setters, so listeners also hear
    // of an unchanged list.
    m_snapGuides = guides;
    emit snapGuidesChanged();
}

void EditorViewModel::setDragging(bool dragging) {
    if (store(m_isDraggingAnnotation, dragging))
        emit isDraggingAnnotationChanged();
}

void EditorViewModel::setDragStartPosition(const QPointF& position) {
    if (store(m_dragStartPosition, position))
        emit dragStartPositionChanged();
}

void EditorViewModel::setDrawing(bool drawing) {
    if (store(m_isDrawing, drawing))
        emit isDrawingChanged();
}

void EditorViewModel::setDrawStart(const QPointF& point) {
    if (store(m_drawStart, point))
        emit drawStartChanged();
}

void EditorViewModel::setDrawCurrent(const QPointF& point) {
    if (store(m_drawCurrent, point))
        emit drawCurrentChanged();
}

void EditorViewModel::setFreehandPoints(const QList<QPointF>& points) {
    if (store(m_freehandPoints, points))
        emit freehandPointsChanged();
}

void EditorViewModel::appendFreehandPoint(const QPointF& point) {
    // Appending changes the list by definition, so the comparison of the whole stroke in store is
    // skipped.
    m_freehandPoints.append(point);
    emit freehandPointsChanged();
}

void EditorViewModel::setScale(double scale) {
    // Zero, negative, infinite and NaN scales are ignored and the old one stays, because
    // viewToCanvas divides by it.
    if (std::isfinite(scale) && scale > 0 && store(m_scale, scale))
        emit scaleChanged();
}

void EditorViewModel::setOffset(const QSizeF& offset) {
    if (store(m_offset, offset))
        emit offsetChanged();
}

QSizeF EditorViewModel::canvasSize() const {
    // Uses logical rather than raw pixels: a 3840 x 2160 image with a device pixel ratio of 2
    // gives 1920 x 1080. Width and height fall back separately.
    const QSizeF image = m_backgroundImage.deviceIndependentSize();
    return QSizeF(image.width() > 0 ? image.width() : kDefaultCanvasSize.width(),
                  image.height() > 0 ? image.height() : kDefaultCanvasSize.height());
}

QPointF EditorViewModel::viewToCanvas(const QPointF& viewPoint) const {
    // The offset is in view units, so it comes off before the division. With scale 2 and offset
    // (100, 50), the view point (300, 250) is (100, 100) on the canvas.
    return QPointF((viewPoint.x() - m_offset.width()) / m_scale,
                   (viewPoint.y() - m_offset.height()) / m_scale);
}

QPointF EditorViewModel::canvasToView(const QPointF& canvasPoint) const {
    // Exact reverse of viewToCanvas, up to rounding; a change to one must be matched in the other.
    return QPointF(canvasPoint.x() * m_scale + m_offset.width(),
                   canvasPoint.y() * m_scale + m_offset.height());
}

void EditorViewModel::handleMouseDown(const QPointF& viewPoint) {
    const QPointF point = viewToCanvas(viewPoint);
    if (m_selectedTool != AnnotationTool::select) {
        setDrawing(true);
        setDrawStart(point);
        setDrawCurrent(point);
        // Starts a new list for whichever drawing tool is active, which also drops points left
        // from an earlier gesture. Only line and freehand add to it later.
        setFreehandPoints({point});
        return;
    }
    const std::optional<Annotation> hit = m_document->annotationAt(point);
    // A press on empty canvas clears the selection, and with the drag flag off the following move
    // events do nothing.
    if (!hit) {
        setSelectedAnnotationID(std::nullopt);
        setDragging(false);
        return;
    }
    setSelectedAnnotationID(hit->id);
    setDragging(true);
    // Position and kind at the press are the baseline of the whole move: dragging shifts the
    // drawing from them, and finishMove compares with them and restores them.
    setDragStartPosition(hit->position);
    m_dragStartKind = hit->kind;
}

void EditorViewModel::handleMouseDragged(const QPointF& viewPoint) {
    const QPointF point = viewToCanvas(viewPoint);
    if (m_selectedTool != AnnotationTool::select) {
        setDrawCurrent(point);
        if (m_selectedTool == AnnotationTool::line || m_selectedTool == AnnotationTool::freehand)
            appendFreehandPoint(point);
        return;
    }
    const qsizetype index = selectedIndex();
    // Also covers a selected annotation that has left the document during the drag.
    if (!m_isDraggingAnnotation || index < 0)
        return;

    Annotation moved = m_document->annotations().at(index);
    // The centre goes to the pointer; where the press was inside the annotation is not kept.
    moved.position = point - QPointF(moved.size.width() / 2, moved.size.height() / 2);
    // The engine skips the moving id itself, so the whole list serves as the others.
    const SnapEngine::Result snap =
        m_snapEngine.calculateSnaps(moved, m_document->annotations(), canvasSize(), m_scale);
    // Must precede the shift of the points below, which has to use the snapped position so that
    // drawing and bounds stay together.
    moved.position = snap.adjustedPosition;
    // The points are shifted from their place at the press by the total distance, not from the
    // last event, so rounding does not build up. If the position went from (10, 10) to (35, 10),
    // the original points move by (25, 0).
    if (drawingFollowsMove(moved.kind, m_dragStartKind))
        moved.kind = m_dragStartKind.translated(moved.position - m_dragStartPosition);
    setSnapGuides(snap.guides);
    m_document->setAnnotationAt(index, moved);
}

void EditorViewModel::handleMouseUp(const QPointF& viewPoint) {
    // A release without a matching press finds both flags off and changes nothing.
    if (m_selectedTool == AnnotationTool::select && m_isDraggingAnnotation) {
        finishMove();
        return;
    }
    if (m_isDrawing)
        finishDrawing(viewToCanvas(viewPoint));
}

void EditorViewModel::finishMove() {
    setDragging(false);
    setSnapGuides({});
    const qsizetype index = selectedIndex();
    if (index < 0)
        return;
    const Annotation moved = m_document->annotations().at(index);
    // A plain click ends here, so selecting an annotation adds no undo step. The comparison is
    // exact, so even a tiny move counts.
    if (exactlyEqual(moved.position, m_dragStartPosition))
        return;
    // Put the press-time geometry back without a snapshot, so that the update's snapshot holds
    // the annotation where it was and the whole move is one undo step.
    Annotation before = moved;
    before.position = m_dragStartPosition;
    if (drawingFollowsMove(before.kind, m_dragStartKind))
        before.kind = m_dragStartKind;
    m_document->setAnnotationAt(index, before);
    // Puts the moved geometry back as the final state, this time as a recorded edit.
    m_document->update(moved);
}

void EditorViewModel::finishDrawing(const QPointF& point) {
    setDrawing(false);
    setDrawCurrent(point);
    const AnnotationTool tool = m_selectedTool;
    const bool stroke = tool == AnnotationTool::line || tool == AnnotationTool::freehand;
    // The release often repeats the last drag point, which would put the same point into the
    // stroke twice.
    if (stroke && !m_freehandPoints.isEmpty() && !exactlyEqual(m_freehandPoints.last(), point))
        appendFreehandPoint(point);

    if (const std::optional<Annotation> annotation = buildAnnotation(tool)) {
        m_document->add(*annotation);
        setSelectedAnnotationID(annotation->id);
    }
    // Cleared only after buildAnnotation has read the points, and also when the drag was too small
    // to yield anything.
    setFreehandPoints({});
}

std::optional<Annotation> EditorViewModel::buildAnnotation(AnnotationTool tool) const {
    using K = AnnotationKind;
    const bool stroke = tool == AnnotationTool::line || tool == AnnotationTool::freehand;
    // A stroke is measured by all its points: a closed loop ends near its start but is large.
    const QRectF drawn = stroke && !m_freehandPoints.isEmpty() ? spanOf(m_freehandPoints)
                                                               : spanOf(m_drawStart, m_drawCurrent);
    // One long side is enough, so a flat 6 x 0 line passes, while 5 x 5 is still a click because
    // the comparison is strict.
    const bool bigEnough = drawn.width() > kMinimumDrawnSize ||
                           drawn.height() > kMinimumDrawnSize || tool == AnnotationTool::text ||
                           tool == AnnotationTool::stamp;
    if (!bigEnough)
        return std::nullopt;

    const QSizeF size = drawn.size();
    // Starts as a rectangle with the drawn bounds and the current tool style; the switch then sets
    // the kind and whatever differs for it.
    Annotation annotation(QUuid::createUuid(), K::Rectangle{}, drawn.topLeft(), size, 0,
                          m_document->nextZIndex(), m_toolStyle);
    // Grows to the right and downwards, since the position stays. For text, a click gives 150 x 30
    // from the clicked point, and a 400 x 20 drag gives 400 x 30.
    const auto atLeast = [&](double width, double height) {
        annotation.size = QSizeF(std::max(size.width(), width), std::max(size.height(), height));
    };
    // Changes the bounds only; the points stored in the kind stay as drawn.
    const auto widen = [&] {
        const QRectF bounds = widenedToStroke(drawn, m_toolStyle.strokeWidth);
        annotation.position = bounds.topLeft();
        annotation.size = bounds.size();
    };

    switch (tool) {
    case AnnotationTool::arrow:
        // Takes the raw start and end rather than the bounds, which have lost the direction in
        // which the arrow was drawn.
        annotation.kind = K::Arrow{m_drawStart, m_drawCurrent, ArrowHeadStyle::filled, false};
        widen();
        break;
    case AnnotationTool::rectangle:
        annotation.kind = K::Rectangle{};
        break;
    case AnnotationTool::ellipse:
        annotation.kind = K::Ellipse{};
        break;
    case AnnotationTool::line:
    case AnnotationTool::freehand:
        annotation.kind = K::Line{m_freehandPoints};
        widen();
        break;
    case AnnotationTool::text:
        annotation.kind = K::Text{QStringLiteral("Text")};
        atLeast(150, 30);
        break;
    case AnnotationTool::callout: {
        // The new callout's number is the count of those already present plus one, so with two in
        // the document it gets 3.
        const auto callouts =
            std::count_if(m_document->annotations().begin(), m_document->annotations().end(),
                          [](const Annotation& a) { return a.kind.as<K::Callout>() != nullptr; });
        annotation.kind = K::Callout{QStringLiteral("Callout"), qint64(callouts) + 1};
        atLeast(200, 60);
        break;
    }
    case AnnotationTool::highlight:
        annotation.kind = K::Highlight{};
        // Overrides the fill and border in this annotation's copy of the style; m_toolStyle is
        // untouched for the next drawing.
        annotation.style.fillColor = CodableColor::yellow();
        annotation.style.strokeWidth = 0;
        break;
    case AnnotationTool::blur:
        annotation.kind = K::Blur{BlurStyle::pixelate, 10};
        break;
    case AnnotationTool::stamp:
        annotation.kind = K::Stamp{StampType::checkmark};
        // A stamp ignores the dragged area: its top-left corner goes to the release point, and its
        // size is fixed.
        annotation.position = m_drawCurrent;
        annotation.size = QSizeF(48, 48);
        break;
    case AnnotationTool::magnify:
        annotation.kind = K::Magnify{2.0};
        atLeast(100, 100);
        break;
    // These tools produce no annotation. They are listed instead of using a default so that the
    // compiler can warn when a new tool is not handled.
    case AnnotationTool::select:
    case AnnotationTool::fill:
    case AnnotationTool::colorPicker:
    case AnnotationTool::crop:
        return std::nullopt;
    }
    return annotation;
}

void EditorViewModel::deleteSelected() {
    if (!m_selectedAnnotationID)
        return;
    // The removal comes first because it needs the id that the next line clears.
    m_document->removeByID(*m_selectedAnnotationID);
    setSelectedAnnotationID(std::nullopt);
}

void EditorViewModel::updateSelectedAnnotationStyle(const AnnotationStyle& style) {
    std::optional<Annotation> annotation = selectedAnnotation();
    if (!annotation)
        return;
    // Changes a copy, which update then writes back; the style for new drawings is not affected.
    annotation->style = style;
    m_document->update(*annotation);
}

void EditorViewModel::updateSelectedAnnotationGeometry(const QPointF& position, const QSizeF& size,
                                                       double rotation) {
    const std::optional<Annotation> selected = selectedAnnotation();
    if (!selected)
        return;
    // The shift is relative to the current position: going from (10, 10) to (30, 15) is a
    // translation by (20, 5).
    Annotation annotation = selected->translated(position - selected->position);
    annotation.position = position; // exactly as given, whatever the subtraction rounded
    annotation.size = size;
    annotation.rotation = rotation;
    m_document->update(annotation);
}

void EditorViewModel::moveAnnotation(const QPointF& delta) {
    const std::optional<Annotation> selected = selectedAnnotation();
    // Each call is an update of its own and so a separate undo step, unlike a mouse drag, which is
    // gathered into one.
    if (selected)
        m_document->update(selected->translated(delta));
}

void EditorViewModel::undo() {
    // The selected id is left alone and may name an annotation that the undo has taken away, so
    // code using the selection must allow for a failed lookup.
    m_document->undo();
}

void EditorViewModel::redo() {
    m_document->redo();
}
