#pragma once

#include <QColor>
#include <QDateTime>
#include <QRectF>
#include <QString>

class CDCapture;
class QPainter;
class QPalette;

// One row of the library list: thumbnail, title over the pixel size, then the type symbol,
// the date and the favourite star, which is always shown. Derived from the record at each
// paint.
class CaptureRow {
public:
    struct Look {
        QString title;
        QString size;
        QString typeSymbol;
        QString date;
        QString starSymbol;
        QColor starColor;
        QColor background; // transparent when not selected
    };

    static Look look(const CDCapture& capture, bool isSelected, const QDateTime& now,
                     const QPalette& palette);
    static qreal height();
    static QRectF starRect(const QRectF& row);
    static void paint(QPainter& painter, const QRectF& row, const CDCapture& capture,
                      bool isSelected, const QDateTime& now, const QPalette& palette);
};
