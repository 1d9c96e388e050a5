/*
 * Keeps the current annotation list and two stacks of whole-list snapshots. Edits such as add and
 * update go through pushUndo before they touch the list, while undo and redo both run through
 * restore, which differs only in the direction it moves snapshots. Change signals are sent after
 * the member they report has been written, and look-ups, hit tests and paint order are worked out
 * from the list on each call, with no cache to keep in step.
 */
#include "Models/Annotations/AnnotationDocument.h"

#include <algorithm>
#include <limits>
#include <vector>

AnnotationDocument::AnnotationDocument(const QUrl& backgroundImageURL, QObject* parent)
    : QObject(parent) {
    // Nothing can be connected to the object yet, so a signal sent from here reaches no one.
    setBackgroundImageURL(backgroundImageURL);
}

void AnnotationDocument::setBackgroundImageURL(const QUrl& url) {
    if (url == m_backgroundImageURL)
        return;
    m_backgroundImageURL = url;
    emit backgroundImageURLChanged();
}

void AnnotationDocument::setAnnotations(const QList<Annotation>& annotations) {
    if (annotations == m_annotations)
        return;
    m_annotations = annotations;
    emit annotationsChanged();
}

void AnnotationDocument::setAnnotationAt(qsizetype index, const Annotation& annotation) {
    if (index < 0 || index >= m_annotations.size())
        return;
    m_annotations[index] = annotation;
    emit annotationsChanged();
}

// Must run before the list changes, since it stores the list as it stands. Slots connected to
// these signals therefore still see the old annotations. A new edit also drops the redo snapshots,
// because they belong to a course of edits that has now been left.
void AnnotationDocument::pushUndo() {
    // QList shares its data until written, so the snapshot stays an independent copy.
    m_undoStack.append(m_annotations);
    emit undoStackChanged();
    if (!m_redoStack.isEmpty()) {
        m_redoStack.clear();
        emit redoStackChanged();
    }
}

void AnnotationDocument::add(const Annotation& annotation) {
    pushUndo();
    m_annotations.append(annotation);
    emit annotationsChanged();
}

void AnnotationDocument::removeAt(qint64 position) {
    if (position < 0 || position >= m_annotations.size())
        return;
    pushUndo();
    m_annotations.removeAt(position);
    emit annotationsChanged();
}

void AnnotationDocument::removeByID(const QUuid& id) {
    const qsizetype index = indexOf(id);
    if (index >= 0)
        removeAt(index);
}

void AnnotationDocument::update(const Annotation& annotation) {
    const qsizetype index = indexOf(annotation.id);
    if (index < 0)
        return;
    // The index was found before this call, so slots run by its signals must leave the list alone.
    pushUndo();
    m_annotations[index] = annotation;
    emit annotationsChanged();
}

// Needs a non-empty `from`, which undo and redo check. With undo stack [A, B] and current list C,
// undo leaves undo [A], redo [C] and current B; redo then brings back [A, B], an empty redo stack
// and C. Both stacks are final before any signal goes out, but the list itself changes last, and
// annotationsChanged is sent only if the snapshot differs from it.
void AnnotationDocument::restore(QList<QList<Annotation>>& from, QList<QList<Annotation>>& to) {
    QList<Annotation> snapshot = from.takeLast();
    to.append(m_annotations);
    emit undoStackChanged();
    emit redoStackChanged();
    setAnnotations(snapshot);
}

void AnnotationDocument::undo() {
    if (!m_undoStack.isEmpty())
        restore(m_undoStack, m_redoStack);
}

void AnnotationDocument::redo() {
    if (!m_redoStack.isEmpty())
        restore(m_redoStack, m_undoStack);
}

qsizetype AnnotationDocument::indexOf(const QUuid& id) const {
    for (qsizetype i = 0; i < m_annotations.size(); ++i) {
        if (m_annotations.at(i).id == id)
            return i;
    }
    return -1;
}

QList<Annotation> AnnotationDocument::sortedAnnotations() const {
    // Annotations are large values: sort (zIndex, position) keys, then copy each one once.
    std::vector<std::pair<qint64, qsizetype>> order;
    order.reserve(m_annotations.size());
    for (qsizetype i = 0; i < m_annotations.size(); ++i)
        order.emplace_back(m_annotations.at(i).zIndex, i);
    // The comparison ignores the position, so stability alone keeps equal entries in list order.
    // zIndex values 2, 1, 2 give the positions 1, 0, 2.
    std::stable_sort(order.begin(), order.end(),
                     [](const auto& a, const auto& b) { return a.first < b.first; });
    QList<Annotation> sorted;
    sorted.reserve(m_annotations.size());
    for (const auto& entry : order)
        sorted.append(m_annotations.at(entry.second));
    return sorted;
}

// QRectF::contains would also accept the right and bottom edges. A rectangle at x = 10 with width
// -4 normalises to 6 up to 10, so x = 6 is inside and x = 10 is not.
bool AnnotationDocument::boundsContain(const QRectF& bounds, const QPointF& point) {
    const QRectF r = bounds.normalized();
    return r.left() <= point.x() && point.x() < r.right() && r.top() <= point.y() &&
           point.y() < r.bottom();
}

std::optional<Annotation> AnnotationDocument::annotationAt(const QPointF& point) const {
    // One pass gives what a stable sort by descending zIndex would: the highest zIndex that
    // contains the point, the earliest in list order among equals.
    const Annotation* best = nullptr;
    for (const Annotation& annotation : m_annotations) {
        // The strict > keeps the earlier of two equals: once an annotation with zIndex 3 is hit, a
        // later one with 3 cannot replace it.
        if ((best == nullptr || annotation.zIndex > best->zIndex) &&
            boundsContain(annotation.bounds(), point))
            best = &annotation;
    }
    if (best == nullptr)
        return std::nullopt;
    return *best;
}

qint64 AnnotationDocument::nextZIndex() const {
    if (m_annotations.isEmpty())
        return 0;
    const qint64 highest = std::max_element(m_annotations.begin(), m_annotations.end(),
                                            [](const Annotation& a, const Annotation& b) {
                                                return a.zIndex < b.zIndex;
                                            })
                               ->zIndex;
    // Adding 1 to the largest value would overflow, which is undefined for signed integers. At
    // that limit the result ties with the current highest. Negative values count up as usual, so a
    // highest of -5 gives -4.
    return highest == std::numeric_limits<qint64>::max() ? highest : highest + 1;
}
