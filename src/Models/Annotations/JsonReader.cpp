/*
 * Reads typed values out of one JSON object and throws a CodingError naming the exact field when
 * something does not fit. The keyed accessors first fetch the value through member(), which
 * rejects missing and null entries, and then check its type, mostly through static functions that
 * take a bare value. Those functions also serve array elements, which have no key and carry an
 * index in their path instead.
 */
#include "Models/Annotations/JsonReader.h"

#include "Models/Annotations/CodingError.h"

#include <QJsonArray>
#include <QVariant>

#include <cmath>

namespace {

// Wording for error messages. Undefined, which QJsonValue uses for an absent value, leaves the
// switch and reads as "nothing".
QString typeName(const QJsonValue& value) {
    switch (value.type()) {
    case QJsonValue::Null:
        return QStringLiteral("null");
    case QJsonValue::Bool:
        return QStringLiteral("a boolean");
    case QJsonValue::Double:
        return QStringLiteral("a number");
    case QJsonValue::String:
        return QStringLiteral("a string");
    case QJsonValue::Array:
        return QStringLiteral("an array");
    case QJsonValue::Object:
        return QStringLiteral("an object");
    case QJsonValue::Undefined:
        break;
    }
    return QStringLiteral("nothing");
}

[[noreturn]] void mismatch(const QString& path, const QString& expected, const QJsonValue& found) {
    throw CodingError(
        CodingError::Case::typeMismatch, path,
        QStringLiteral("Expected %1 but found %2 instead.").arg(expected, typeName(found)));
}

// Serves points and sizes alike. A value that is no array is a typeMismatch, an array of another
// length is dataCorrupted, and a bad element is reported with its index: for [1, "a"] at "start"
// the path is "start[1]".
QPair<double, double> pair(const QJsonValue& value, const QString& path) {
    if (!value.isArray())
        mismatch(path, QStringLiteral("a list of two numbers"), value);
    const QJsonArray array = value.toArray();
    if (array.size() != 2) {
        throw CodingError(CodingError::Case::dataCorrupted, path,
                          QStringLiteral("Expected a list of two numbers but found %1 elements.")
                              .arg(array.size()));
    }
    return {JsonReader::realValue(array.at(0), path + QStringLiteral("[0]")),
            JsonReader::realValue(array.at(1), path + QStringLiteral("[1]"))};
}

} // namespace

// `path` has been moved from by the time the body runs, so the check must use m_path.
JsonReader::JsonReader(const QJsonValue& value, QString path)
    : m_path(std::move(path)) {
    if (!value.isObject())
        mismatch(m_path, QStringLiteral("an object"), value);
    m_object = value.toObject();
}

// Key "start" under "kind.arrow" gives "kind.arrow.start"; with an empty path the key stands
// alone.
QString JsonReader::pathOf(const QString& key) const {
    return m_path.isEmpty() ? key : m_path + QLatin1Char('.') + key;
}

// One lookup tells a missing key from an explicit null. The iterator may be dereferenced only
// after the end test.
QJsonValue JsonReader::member(const QString& key) const {
    const auto it = m_object.constFind(key);
    if (it == m_object.constEnd()) {
        throw CodingError(CodingError::Case::keyNotFound, pathOf(key),
                          QStringLiteral("No value associated with key \"%1\".").arg(key));
    }
    if (it->isNull()) {
        throw CodingError(
            CodingError::Case::valueNotFound, pathOf(key),
            QStringLiteral("Expected a value for key \"%1\" but found null.").arg(key));
    }
    return *it;
}

// Text is not converted: "3" in quotes is a mismatch.
double JsonReader::realValue(const QJsonValue& value, const QString& path) {
    if (!value.isDouble())
        mismatch(path, QStringLiteral("a number"), value);
    return value.toDouble();
}

qint64 JsonReader::integerValue(const QJsonValue& value, const QString& path) {
    if (!value.isDouble())
        mismatch(path, QStringLiteral("a whole number"), value);
    // Qt keeps a number written without fraction or exponent as a 64-bit integer, exactly.
    const QVariant variant = value.toVariant();
    // Taken before any conversion to double, which would round large values: 9007199254740993
    // would come back as 9007199254740992.
    if (variant.typeId() == QMetaType::LongLong)
        return variant.toLongLong();
    const double number = value.toDouble();
    // 2^63 is exact as a double; every double below it and at or above -2^63 fits.
    constexpr double limit = 9223372036854775808.0;
    // Handles numbers held as doubles: 2.5 fails the trunc test and 1e19 the range test. The range
    // must be tested before the cast, because converting a double that does not fit is undefined.
    if (std::isfinite(number) && std::trunc(number) == number && number >= -limit && number < limit)
        return static_cast<qint64>(number);
    // Seventeen significant digits tell any two doubles apart, so the message does not show a
    // rounded neighbour.
    throw CodingError(CodingError::Case::dataCorrupted, path,
                      QStringLiteral("The number %1 is not a whole 64-bit number.")
                          .arg(QString::number(number, 'g', 17)));
}

QString JsonReader::textValue(const QJsonValue& value, const QString& path) {
    if (!value.isString())
        mismatch(path, QStringLiteral("a string"), value);
    return value.toString();
}

QPointF JsonReader::pointValue(const QJsonValue& value, const QString& path) {
    const auto [x, y] = pair(value, path);
    return QPointF(x, y);
}

double JsonReader::real(const QString& key) const {
    return realValue(member(key), pathOf(key));
}

qint64 JsonReader::integer(const QString& key) const {
    return integerValue(member(key), pathOf(key));
}

// Numbers do not count as flags: 0 and 1 are mismatches.
bool JsonReader::flag(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isBool())
        mismatch(pathOf(key), QStringLiteral("a boolean"), value);
    return value.toBool();
}

QString JsonReader::text(const QString& key) const {
    return textValue(member(key), pathOf(key));
}

QPointF JsonReader::point(const QString& key) const {
    return pointValue(member(key), pathOf(key));
}

QSizeF JsonReader::size(const QString& key) const {
    const auto [width, height] = pair(member(key), pathOf(key));
    return QSizeF(width, height);
}

// One bad point fails the whole list, and its error carries both indices: "points[2][0]" is the x
// of the third point under the key "points". An empty array gives an empty list.
QList<QPointF> JsonReader::points(const QString& key) const {
    const QJsonValue value = member(key);
    if (!value.isArray())
        mismatch(pathOf(key), QStringLiteral("a list of points"), value);
    const QJsonArray array = value.toArray();
    QList<QPointF> result;
    result.reserve(array.size());
    for (qsizetype i = 0; i < array.size(); ++i)
        result << pointValue(array.at(i), pathOf(key) + QStringLiteral("[%1]").arg(i));
    return result;
}
