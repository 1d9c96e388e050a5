/*
 * Turns stored values into display text, with no state kept between calls.
 */
#include "Views/Settings/SettingsText.h"

#include <QLocale>

namespace SettingsText {

QString capitalized(const QString& text) {
    QString result;
    result.reserve(text.size());
    // Only whitespace starts a new word, so "dark-blue" gives "Dark-blue"; digits leave the flag
    // alone.
    bool firstLetterSeen = false;
    for (const QChar c : text) {
        if (c.isSpace()) {
            firstLetterSeen = false;
            result += c;
        } else if (c.isLetter()) {
            result += firstLetterSeen ? c.toLower() : c.toUpper();
            firstLetterSeen = true;
        } else {
            result += c;
        }
    }
    return result;
}

QString wholeNumber(double value) {
    // The upper bound is exclusive because 2^63 itself does not fit. NaN fails both comparisons
    // and takes the fallback. The cast drops the fraction towards zero, so -2.7 gives "-2".
    if (value >= -9223372036854775808.0 && value < 9223372036854775808.0)
        return QString::number(static_cast<qint64>(value));
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

QString strokeWidth(double value) {
    return QString::asprintf("%.1f", value);
}

QString fontSize(double value) {
    return wholeNumber(value) + QStringLiteral(" pt");
}

QString gridSize(double value) {
    return wholeNumber(value) + QStringLiteral(" px");
}

} // namespace SettingsText
