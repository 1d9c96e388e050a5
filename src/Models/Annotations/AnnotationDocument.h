#pragma once

#include "Models/Annotations/Annotation.h"

#include <QList>
#include <QObject>
#include <QUrl>
#include <QUuid>

#include <optional>

// The annotations of one edited image, with whole-list snapshots for undo and redo.
//
// Every change made through add, removeAt, removeByID and update first copies the whole list
// onto the undo stack (and empties the redo stack); snapshots are independent copies that
// later edits never alter, and neither stack has a limit. Assigning `annotations` or writing
// one element with setAnnotationAt records no snapshot: that is for live dragging, which the
// editor turns into one undo step when the drag ends.
//
// List order is not paint order: sortedAnnotations() gives the paint order, annotationAt()
// the topmost hit. Ids and z-indices are not required to be unique; look-ups by id act on the
// first match in list order. Main thread only.
class AnnotationDocument : public QObject {
    Q_OBJECT
    // Location of the annotated image; empty when there is none.
    Q_PROPERTY(QUrl backgroundImageURL READ backgroundImageURL WRITE setBackgroundImageURL NOTIFY
                   backgroundImageURLChanged)
    Q_PROPERTY(QList<Annotation> annotations READ annotations WRITE setAnnotations NOTIFY
                   annotationsChanged)
    Q_PROPERTY(bool canUndo READ canUndo NOTIFY undoStackChanged)
    Q_PROPERTY(bool canRedo READ canRedo NOTIFY redoStackChanged)

public:
    explicit AnnotationDocument(const QUrl& backgroundImageURL = QUrl(), QObject* parent = nullptr);

    QUrl backgroundImageURL() const { return m_backgroundImageURL; }
    // Signals only when the URL differs.
    void setBackgroundImageURL(const QUrl& url);

    const QList<Annotation>& annotations() const { return m_annotations; }
    // No snapshot; signals only when the list differs element by element.
    void setAnnotations(const QList<Annotation>& annotations);
    // Overwrites the element at `index` in place: no snapshot, always signals. An index outside
    // the list does nothing.
    void setAnnotationAt(qsizetype index, const Annotation& annotation);

    bool canUndo() const { return !m_undoStack.isEmpty(); }
    bool canRedo() const { return !m_redoStack.isEmpty(); }

    // Snapshot, then append.
    void add(const Annotation& annotation);
    // Snapshot, then remove the element at `position`; a position outside the list (negative,
    // or at or past the end) does nothing and records no snapshot.
    void removeAt(qint64 position);
    // removeAt() of the first annotation with `id`; nothing when none has it.
    void removeByID(const QUuid& id);
    // Snapshot, then replace the first annotation with the same id as a whole, keeping its place
    // in the list; nothing when none has that id.
    void update(const Annotation& annotation);

    // Restore the newest undo snapshot, moving the current list onto the redo stack.
    void undo();
    // Restore the newest redo snapshot, moving the current list onto the undo stack; the rest
    // of the redo stack stays.
    void redo();

    // Position of the first annotation with `id` in list order, or -1.
    qsizetype indexOf(const QUuid& id) const;

    // Paint order: by zIndex, lowest first; equal z-indices keep list order (later on top).
    QList<Annotation> sortedAnnotations() const;
    // The annotation with the highest zIndex whose bounds contain `point`; among equal
    // z-indices the earliest in list order wins (unlike the paint order). Bounds are
    // normalised and half-open: left and top edges are inside, right and bottom edges are not,
    // so a zero width or height is never hit. Rotation and the kind's shape play no part.
    std::optional<Annotation> annotationAt(const QPointF& point) const;
    // 0 for an empty list, else the highest zIndex + 1, stopping at the largest 64-bit value.
    qint64 nextZIndex() const;

    // The half-open containment test of annotationAt().
    static bool boundsContain(const QRectF& bounds, const QPointF& point);

signals:
    void backgroundImageURLChanged();
    void annotationsChanged();
    void undoStackChanged();
    void redoStackChanged();

private:
    void pushUndo();
    void restore(QList<QList<Annotation>>& from, QList<QList<Annotation>>& to);

    QUrl m_backgroundImageURL;
    QList<Annotation> m_annotations;
    QList<QList<Annotation>> m_undoStack; // oldest first
    QList<QList<Annotation>> m_redoStack; // oldest first
};
