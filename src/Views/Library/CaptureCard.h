#pragma once

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QString>

class CDCapture;
class QPainter;
class QPalette;
class QRegion;

// One card of the library grid: the record's thumbnail with its type badge and, while the
// pointer is over it, the favourite star; below, the title and the relative date. Everything
// is derived from the record at each paint.
class CaptureCard {
public:
    // What the card shows apart from the thumbnail.
    struct Look {
        bool starShown = false;
        QString starSymbol;
        QColor starColor;
        QString badgeSymbol;
        QString title;
        QString date;
        QColor outline; // transparent when not selected
    };

    static constexpr qreal thumbnailHeight = 120;

    static Look look(const CDCapture& capture, bool isSelected, bool isHovering,
                     const QDateTime& now, const QPalette& palette);
    // The card's height for any width.
    static qreal height();
    // Where the star sits on a card at `card` (it reacts only while shown).
    static QRectF starRect(const QRectF& card);
    // The part of the card that holds the date, the one thing that changes with time.
    static QRectF dateRect(const QRectF& card);
    // Paints the card; the thumbnail file is read only when its area is in `exposed`.
    static void paint(QPainter& painter, const QRectF& card, const CDCapture& capture,
                      bool isSelected, bool isHovering, const QDateTime& now,
                      const QPalette& palette, const QRegion& exposed);
};
