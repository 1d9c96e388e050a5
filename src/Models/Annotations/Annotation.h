#pragma once

#include "Models/Annotations/AnnotationKind.h"
#include "Models/Annotations/AnnotationStyle.h"

#include <QByteArray>
#include <QJsonValue>
#include <QMetaType>
#include <QPointF>
#include <QRectF>
#include <QSizeF>
#include <QUuid>

class JsonWriter;

// One annotation on an image. Geometry is in canvas points: the image's points, origin at the
// top left, y growing downwards.
struct Annotation {
    QUuid id;            // identity; the document finds annotations by it
    AnnotationKind kind; // what it is, with the kind's payload
    QPointF position;    // top-left corner of the bounds
    QSizeF size;         // may be negative; kept as stored
    double rotation = 0; // degrees about the centre of the bounds
    qint64 zIndex = 0;   // paint order: higher is painted later and wins hit tests
    AnnotationStyle style;

    Annotation() = default;
    Annotation(QUuid id, AnnotationKind kind, QPointF position, QSizeF size, double rotation,
               qint64 zIndex, AnnotationStyle style);

    // The rectangle at `position` of `size`, exactly as stored: no margin, no normalisation,
    // no rotation.
    QRectF bounds() const { return QRectF(position, size); }

    // A copy moved by `delta`: its position and, for arrows and lines, the drawn points, so
    // the drawing stays inside its bounds. Assigning `position` alone moves only the bounds.
    Annotation translated(const QPointF& delta) const;

    // Keyed form as compact JSON, keys in the order "id", "kind", "position", "size",
    // "rotation", "zIndex", "style". Throws CodingError (invalidValue for a NaN or an
    // infinite number).
    QByteArray toJson() const;
    // Throws CodingError for text that is not JSON, a missing key, a wrong type, an unknown
    // case name or a zIndex that is not a whole 64-bit number.
    static Annotation fromJson(const QByteArray& json);

    void encode(JsonWriter& writer) const;
    static Annotation decode(const QJsonValue& value, const QString& path);

    // Every field, `id` included; numbers compare by value (NaN is unequal to itself).
    bool operator==(const Annotation& other) const;
};

size_t qHash(const Annotation& annotation, size_t seed = 0);

Q_DECLARE_METATYPE(Annotation)
