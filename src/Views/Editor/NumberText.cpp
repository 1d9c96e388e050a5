/*
 * Converts between doubles and short text by fixed rules, so that a finite value written by format
 * can be read by parse, to two decimals.
 */
#include "Views/Editor/NumberText.h"

#include <QLocale>

#include <cmath>

namespace NumberText {

QString format(double value) {
    if (!std::isfinite(value))
        return QString::number(value);
    QString text = QString::number(value, 'f', 2);
    // The point is still there, so only decimals are cut: "100.00" becomes "100." and then "100".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // -0.001 rounds to "-0.00", which is trimmed to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

std::optional<double> parse(const QString& text) {
    QLocale locale = QLocale::c();
    locale.setNumberOptions(QLocale::RejectGroupSeparator); // "1,5" is not fifteen
    bool ok = false;
    const double value = locale.toDouble(text.trimmed(), &ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

} // namespace NumberText
