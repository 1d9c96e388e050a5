/*
 * Turns a record's fields into display texts, with a fallback where the title or the date is
 * absent. It keeps no state and does not read the clock: the caller passes `now`. A record without
 * a date takes `now` as its date, so with the same `now` relativeDate() gives "0 sec ago".
 */
#include "Views/Library/CaptureTexts.h"

#include "Services/Storage/CDCapture.h"

#include <QLocale>
#include <QStringList>

#include <array>

namespace CaptureTexts {

QString title(const CDCapture& capture) {
    return capture.title().value_or("Untitled");
}

QString size(const CDCapture& capture) {
    return QString::asprintf("%d", capture.width()) + QChar(0x00D7) +
           QString::asprintf("%d", capture.height());
}

QDateTime date(const CDCapture& capture, const QDateTime& now) {
    return capture.createdAt().value_or(now);
}

QString relativeDate(const QDateTime& date, const QDateTime& now) {
    struct Unit {
        qint64 seconds;
        const char* singular;
        const char* plural;
    };
    // Must stay in descending order, since the search stops at the first unit that fits. Years and
    // months have fixed lengths, so 360 days read "12 mo".
    static constexpr std::array<Unit, 7> units{{{365 * 86400, "yr", "yr"},
                                                {30 * 86400, "mo", "mo"},
                                                {7 * 86400, "wk", "wk"},
                                                {86400, "day", "days"},
                                                {3600, "hr", "hr"},
                                                {60, "min", "min"},
                                                {1, "sec", "sec"}}};
    const qint64 signedSeconds = date.secsTo(now);
    const qint64 total = signedSeconds < 0 ? -signedSeconds : signedSeconds;
    const auto part = [](qint64 count, const Unit& unit) {
        return QString::number(count) + ' ' + (count == 1 ? unit.singular : unit.plural);
    };
    // The largest unit that fits, then the next smaller one when it is not zero.
    size_t first = 0;
    // The bound makes seconds the last resort, even for a span of 0.
    while (first + 1 < units.size() && total < units[first].seconds)
        ++first;
    QStringList parts{part(total / units[first].seconds, units[first])};
    if (first + 1 < units.size()) {
        // Only the very next unit is tried: 3630 seconds give "1 hr", not "1 hr, 30 sec". For
        // 275400 seconds, 3 days leave 16200, which is 4 hours; the remaining half hour is
        // dropped.
        const qint64 rest = (total % units[first].seconds) / units[first + 1].seconds;
        if (rest > 0)
            parts.append(part(rest, units[first + 1]));
    }
    const QString span = parts.join(", ");
    return signedSeconds < 0 ? "in " + span : span + " ago";
}

QString plainDate(const QDateTime& date) {
    // Converted first, because the local day can differ from the day in the stored time zone.
    return QLocale().toString(date.toLocalTime().date(), "MMM d, yyyy");
}

bool isRecording(const CDCapture& capture) {
    return capture.type() == QString("recording");
}

} // namespace CaptureTexts
