#pragma once

#include <QHashFunctions>
#include <QList>
#include <QPointF>
#include <QSizeF>

// Qt's own == on points and sizes is fuzzy; annotation values compare and hash exactly, so
// two values that are equal also hash alike.

inline bool exactlyEqual(const QPointF& a, const QPointF& b) {
    return a.x() == b.x() && a.y() == b.y();
}

inline bool exactlyEqual(const QSizeF& a, const QSizeF& b) {
    return a.width() == b.width() && a.height() == b.height();
}

inline bool exactlyEqual(const QList<QPointF>& a, const QList<QPointF>& b) {
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const QPointF& p, const QPointF& q) { return exactlyEqual(p, q); });
}

// -0.0 equals 0.0, so both hash as 0.0.
inline size_t hashReal(size_t seed, double value) {
    return QtPrivate::QHashCombine{}(seed, value == 0.0 ? 0.0 : value);
}

inline size_t hashPoint(size_t seed, const QPointF& point) {
    return hashReal(hashReal(seed, point.x()), point.y());
}

inline size_t hashSize(size_t seed, const QSizeF& size) {
    return hashReal(hashReal(seed, size.width()), size.height());
}
