#pragma once

#include "Models/Annotations/AnnotationDocument.h"
#include "Models/Annotations/AnnotationTool.h"
#include "ViewModels/SnapEngine.h"

#include <QImage>
#include <QList>
#include <QObject>
#include <QPointF>
#include <QPointer>
#include <QSizeF>
#include <QUuid>

#include <optional>

// The state of one annotation editor, where pointer input becomes editing.
//
// The canvas hands every press, drag and release of the primary button to handleMouseDown,
// handleMouseDragged and handleMouseUp in view coordinates; the view model converts them to
// canvas coordinates with the `scale` and `offset` the canvas writes (its zoom and pan), so a
// press lands on what is drawn under the pointer. With `select` a press picks the topmost
// annotation and a drag moves it with snapping; the live positions bypass the document's undo
// and the release records the whole move as one undo step. Every other tool draws: the release
// creates the tool's annotation (see handleMouseUp) as one undo step and selects it.
//
// Every lasting change goes through the document, which the view model shares with the views
// and does not own. Setters signal only when the value changes; snapGuides signals on every
// assignment. Main thread only.
class EditorViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(AnnotationDocument* document READ document CONSTANT)
    Q_PROPERTY(AnnotationTool selectedTool READ selectedTool WRITE setSelectedTool NOTIFY
                   selectedToolChanged)
    Q_PROPERTY(std::optional<QUuid> selectedAnnotationID READ selectedAnnotationID WRITE
                   setSelectedAnnotationID NOTIFY selectedAnnotationIDChanged)
    Q_PROPERTY(AnnotationStyle toolStyle READ toolStyle WRITE setToolStyle NOTIFY toolStyleChanged)
    Q_PROPERTY(QList<SnapGuide> snapGuides READ snapGuides NOTIFY snapGuidesChanged)
    Q_PROPERTY(
        bool isDraggingAnnotation READ isDraggingAnnotation NOTIFY isDraggingAnnotationChanged)
    Q_PROPERTY(QPointF dragStartPosition READ dragStartPosition NOTIFY dragStartPositionChanged)
    Q_PROPERTY(bool isDrawing READ isDrawing NOTIFY isDrawingChanged)
    Q_PROPERTY(QPointF drawStart READ drawStart NOTIFY drawStartChanged)
    Q_PROPERTY(QPointF drawCurrent READ drawCurrent NOTIFY drawCurrentChanged)
    Q_PROPERTY(QList<QPointF> freehandPoints READ freehandPoints NOTIFY freehandPointsChanged)
    Q_PROPERTY(double scale READ scale WRITE setScale NOTIFY scaleChanged)
    Q_PROPERTY(QSizeF offset READ offset WRITE setOffset NOTIFY offsetChanged)
    Q_PROPERTY(QImage backgroundImage READ backgroundImage CONSTANT)

public:
    // `document` must outlive the view model. A null `backgroundImage` means none: the canvas
    // is then 1920 x 1080 points for snapping.
    explicit EditorViewModel(AnnotationDocument* document, const QImage& backgroundImage = QImage(),
                             QObject* parent = nullptr);

    AnnotationDocument* document() const { return m_document; }

    // Tool of the next press. Changing it touches nothing else: a drawing or move in progress
    // goes on, and the release builds what the tool current at the release makes.
    AnnotationTool selectedTool() const { return m_selectedTool; }
    void setSelectedTool(AnnotationTool tool);

    std::optional<QUuid> selectedAnnotationID() const { return m_selectedAnnotationID; }
    void setSelectedAnnotationID(const std::optional<QUuid>& id);
    // The first annotation of the document with the selected id; none when nothing is selected
    // or no annotation has that id (for example after an undo).
    std::optional<Annotation> selectedAnnotation() const;

    // Style given to new annotations; AnnotationStyle::defaultStyle() at first.
    const AnnotationStyle& toolStyle() const { return m_toolStyle; }
    void setToolStyle(const AnnotationStyle& style);

    // Guides of the current move, cleared on release.
    const QList<SnapGuide>& snapGuides() const { return m_snapGuides; }
    const SnapEngine& snapEngine() const { return m_snapEngine; }

    bool isDraggingAnnotation() const { return m_isDraggingAnnotation; }
    QPointF dragStartPosition() const { return m_dragStartPosition; }
    bool isDrawing() const { return m_isDrawing; }
    QPointF drawStart() const { return m_drawStart; }
    QPointF drawCurrent() const { return m_drawCurrent; }
    // Canvas points of the stroke being drawn with the line or freehand tool.
    const QList<QPointF>& freehandPoints() const { return m_freehandPoints; }

    // The canvas's zoom: view point = canvas point * scale + offset. A scale that is not a
    // positive finite number is ignored.
    double scale() const { return m_scale; }
    void setScale(double scale);
    // The canvas's pan, in view points.
    QSizeF offset() const { return m_offset; }
    void setOffset(const QSizeF& offset);

    QImage backgroundImage() const { return m_backgroundImage; }
    // Size of the background image in points, or 1920 x 1080 where it has none.
    QSizeF canvasSize() const;

    // With `select`: selects the topmost annotation under the point and starts moving it, or
    // clears the selection on empty canvas. With any other tool: starts drawing; the selection
    // is kept.
    void handleMouseDown(const QPointF& viewPoint);
    // Moving: puts the annotation's centre on the pointer, snaps it, and writes it into the
    // document in place (no undo step); an arrow's or line's points move with it. Drawing:
    // records the point (and, for line and freehand, adds it to the stroke).
    void handleMouseDragged(const QPointF& viewPoint);
    // Ends a move as one undo step (none when it did not move), or ends a drawing and creates
    // the tool's annotation. Nothing is created when the drawn rectangle is at most 5 x 5
    // points, except by text and stamp. A line or freehand stroke is measured by the bounds of
    // all its points, release point included; an arrow or line thinner than its stroke width is
    // widened to it around its middle, so that it can be hit.
    //   arrow: start at the press, end at the release, filled head
    //   rectangle, ellipse, blur (pixelate, radius 10), highlight (yellow fill, no stroke)
    //   line, freehand: a polyline through every point
    //   text "Text" at least 150 x 30; callout "Callout" at least 200 x 60, numbered one more
    //   than the callouts present; stamp: a 48 x 48 checkmark with its corner at the release;
    //   magnify: zoom 2, at least 100 x 100; select, fill, colorPicker, crop: nothing
    void handleMouseUp(const QPointF& viewPoint);

    QPointF viewToCanvas(const QPointF& viewPoint) const;
    QPointF canvasToView(const QPointF& canvasPoint) const;

    // Removes the selected annotation (one undo step) and clears the selection.
    void deleteSelected();
    // Replaces the selected annotation's style: one undo step per call, even when unchanged.
    void updateSelectedAnnotationStyle(const AnnotationStyle& style);
    // Replaces the selected annotation's position, size and rotation: one undo step per call.
    // A new position moves an arrow's or line's drawing with it; a new size does not scale it.
    void updateSelectedAnnotationGeometry(const QPointF& position, const QSizeF& size,
                                          double rotation);
    // Moves the selected annotation and its drawing by `delta` canvas points: one undo step.
    void moveAnnotation(const QPointF& delta);

    void undo();
    void redo();

signals:
    void selectedToolChanged();
    void selectedAnnotationIDChanged();
    void toolStyleChanged();
    void snapGuidesChanged();
    void isDraggingAnnotationChanged();
    void dragStartPositionChanged();
    void isDrawingChanged();
    void drawStartChanged();
    void drawCurrentChanged();
    void freehandPointsChanged();
    void scaleChanged();
    void offsetChanged();

private:
    void setSnapGuides(const QList<SnapGuide>& guides);
    void setDragging(bool dragging);
    void setDragStartPosition(const QPointF& position);
    void setDrawing(bool drawing);
    void setDrawStart(const QPointF& point);
    void setDrawCurrent(const QPointF& point);
    void setFreehandPoints(const QList<QPointF>& points);
    void appendFreehandPoint(const QPointF& point);

    void finishMove();
    void finishDrawing(const QPointF& point);
    std::optional<Annotation> buildAnnotation(AnnotationTool tool) const;
    qsizetype selectedIndex() const;

    AnnotationDocument* const m_document;
    AnnotationTool m_selectedTool = AnnotationTool::select;
    std::optional<QUuid> m_selectedAnnotationID;
    AnnotationStyle m_toolStyle = AnnotationStyle::defaultStyle();
    QList<SnapGuide> m_snapGuides;
    const SnapEngine m_snapEngine;
    bool m_isDraggingAnnotation = false;
    QPointF m_dragStartPosition;
    // The moved annotation's drawing at the press: its points follow the move from here, so a
    // release or undo gives them back exactly.
    AnnotationKind m_dragStartKind;
    bool m_isDrawing = false;
    QPointF m_drawStart;
    QPointF m_drawCurrent;
    QList<QPointF> m_freehandPoints;
    double m_scale = 1.0;
    QSizeF m_offset = QSizeF(0, 0);
    const QImage m_backgroundImage;
};
