/*
 * Paints one capture record as a thumbnail beside a title and, where there is a creation date, a
 * second line with its age. Nothing is cached: paintContent() asks loadThumbnail(), titleText()
 * and dateText() afresh, so a changed record or file shows at the next paint. sizeHint() measures
 * with the same fonts and the same 1-pixel line gap as paintContent(), and the two have to change
 * together. The record is held by a bare pointer that is used without a check, so it must not be
 * null and must outlive the row's use of it.
 */
#include "Views/RecentCaptureRow.h"

#include "Platform/Symbols.h"
#include "Services/Storage/CDCapture.h"
#include "Views/MenuBarStyle.h"

#include <QImage>
#include <QPainter>
#include <QPainterPath>

#include <array>
#include <cstdlib>

RecentCaptureRow::RecentCaptureRow(CDCapture* capture, QWidget* parent)
    : MenuBarRow(parent)
    , m_capture(capture) {}

QString RecentCaptureRow::titleText() const {
    return m_capture->title().value_or(QStringLiteral("Untitled"));
}

std::optional<QString> RecentCaptureRow::dateText() const {
    const std::optional<QDateTime> created = m_capture->createdAt();
    if (!created)
        return std::nullopt;
    // The clock is read at each call, so the text on screen ages only when the row is painted
    // again.
    return relativeDateText(*created, QDateTime::currentDateTime());
}

// A missing path, an empty path and a file that cannot be read all end as a null image, the one
// case callers have to test for.
QImage RecentCaptureRow::loadThumbnail() const {
    const std::optional<QString> path = m_capture->thumbnailURL();
    if (!path || path->isEmpty())
        return {};
    return QImage(*path);
}

QString RecentCaptureRow::placeholderSymbol() const {
    if (!loadThumbnail().isNull())
        return {};
    // Any type other than "recording", a missing one included, gets the photo symbol.
    return m_capture->type() == QStringLiteral("recording") ? QStringLiteral("video")
                                                            : QStringLiteral("photo");
}

QString RecentCaptureRow::relativeDateText(const QDateTime& date, const QDateTime& now) {
    // Positive for a date in the past. An invalid date gives 0 and so reads "just now".
    const qint64 seconds = date.secsTo(now);
    const qint64 distance = std::llabs(seconds);
    struct Unit {
        qint64 seconds;
        const char* singular;
        const char* plural;
    };
    // Must stay sorted from largest to smallest, as the loop takes the first unit that fits.
    // Months count 30 days and years 365, so 364 days ago is 364 / 30 = "12 mo ago".
    static constexpr std::array units{
        Unit{365 * 86400, "yr", "yr"}, Unit{30 * 86400, "mo", "mo"}, Unit{7 * 86400, "wk", "wk"},
        Unit{86400, "day", "days"},    Unit{3600, "hr", "hr"},       Unit{60, "min", "min"},
        Unit{1, "sec", "sec"},
    };
    if (distance == 0)
        return QStringLiteral("just now");
    for (const Unit& unit : units) {
        if (distance < unit.seconds)
            continue;
        // Whole division rounds down: 5400 seconds skip the day, fit the hour and give 5400 / 3600
        // = 1, "1 hr ago".
        const qint64 count = distance / unit.seconds;
        const QString amount = QString::number(count) + QLatin1Char(' ') +
                               QLatin1String(count == 1 ? unit.singular : unit.plural);
        return seconds > 0 ? amount + QStringLiteral(" ago") : QStringLiteral("in ") + amount;
    }
    return QStringLiteral("just now");
}

// Leaves room for the date line even when the record has no date, so rows with the same font are
// equally high.
QSize RecentCaptureRow::sizeHint() const {
    const int title = QFontMetrics(MenuBarStyle::captionFont(font())).height();
    const int date = QFontMetrics(MenuBarStyle::smallCaptionFont(font())).height();
    const int text = title + 1 + date;
    return {MenuBarStyle::panelWidth,
            qMax(thumbnailSize.height(), text) + 2 * MenuBarStyle::rowVerticalPadding};
}

void RecentCaptureRow::paintContent(QPainter& painter) {

    const QRect content =
        rect().adjusted(MenuBarStyle::horizontalPadding, 0, -MenuBarStyle::horizontalPadding, 0);
    // center() is a whole pixel and the 0.5 moves to its middle: a row 41 high has its center at
    // 20, so the thumbnail starts at 20 - 12 + 0.5 = 8.5 and leaves 8.5 below.
    const QRectF thumb(content.left(), content.center().y() - thumbnailSize.height() / 2.0 + 0.5,
                       thumbnailSize.width(), thumbnailSize.height());
    QPainterPath rounded;
    rounded.addRoundedRect(thumb, 4, 4);

    const QImage image = loadThumbnail();
    if (!image.isNull()) {
        // Fill the frame, keeping the aspect ratio; the overflow is cut off.
        const QSizeF covered =
            QSizeF(image.size()).scaled(thumb.size(), Qt::KeepAspectRatioByExpanding);
        // Maps the visible part back to image pixels. A 100x100 image covers the 36x24 frame at
        // 36x36, so 6 units are cut at the top and bottom: the source starts at y = 6 * 100 / 36 =
        // 16.7 and is 100 wide and 66.7 high.
        const QRectF source(
            (covered.width() - thumb.width()) / 2.0 * image.width() / covered.width(),
            (covered.height() - thumb.height()) / 2.0 * image.height() / covered.height(),
            thumb.width() * image.width() / covered.width(),
            thumb.height() * image.height() / covered.height());
        // The clip must end with the image, or it would also cut off the text drawn below.
        painter.save();
        painter.setClipPath(rounded);
        painter.drawImage(thumb, image, source);
        painter.restore();
    } else {
        painter.fillPath(rounded, MenuBarStyle::quaternary(palette()));
        const int side = QFontMetrics(MenuBarStyle::smallCaptionFont(font())).height();
        const QRect symbol(qRound(thumb.center().x() - side / 2.0),
                           qRound(thumb.center().y() - side / 2.0), side, side);
        painter.drawPixmap(symbol, Symbols::pixmap(placeholderSymbol(), symbol.size(),
                                                   MenuBarStyle::secondary(palette()),
                                                   devicePixelRatioF()));
    }

    const QFont titleFont = MenuBarStyle::captionFont(font());
    const QFont dateFont = MenuBarStyle::smallCaptionFont(font());
    const QFontMetrics titleMetrics(titleFont);
    const QFontMetrics dateMetrics(dateFont);
    const std::optional<QString> date = dateText();
    // Without a date the title alone is centered.
    const int textHeight = titleMetrics.height() + (date ? 1 + dateMetrics.height() : 0);
    const int left = qRound(thumb.right()) + 10;
    const int width = content.right() - left;
    int top = content.center().y() - textHeight / 2 + 1;

    painter.setFont(titleFont);
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRect(left, top, width, titleMetrics.height()),
                     Qt::AlignLeft | Qt::AlignVCenter,
                     titleMetrics.elidedText(titleText(), Qt::ElideRight, width));
    if (date) {
        top += titleMetrics.height() + 1;
        painter.setFont(dateFont);
        painter.setPen(MenuBarStyle::secondary(palette()));
        painter.drawText(QRect(left, top, width, dateMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         dateMetrics.elidedText(*date, Qt::ElideRight, width));
    }
}
