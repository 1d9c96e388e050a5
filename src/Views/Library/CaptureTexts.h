#pragma once

#include <QDateTime>
#include <QString>

#include <optional>

class CDCapture;

// The texts a card or row shows for a capture record.
namespace CaptureTexts {

// The title, or "Untitled" when the record has none; an empty title stays empty.
QString title(const CDCapture& capture);
// "1920×1080" (U+00D7, no spaces).
QString size(const CDCapture& capture);
// The record's date, or `now` when it has none.
QDateTime date(const CDCapture& capture, const QDateTime& now);
// The time between `date` and `now`, in its two largest units: "12 sec", "5 min",
// "2 hr, 5 min", "3 days, 4 hr"; "ago" for the past, "in" for the future.
QString relativeDate(const QDateTime& date, const QDateTime& now);
// The calendar date without the time in the user's locale, "Dec 19, 2026".
QString plainDate(const QDateTime& date);
// Whether a capture's type draws the recording symbols: exactly "recording".
bool isRecording(const CDCapture& capture);

} // namespace CaptureTexts
