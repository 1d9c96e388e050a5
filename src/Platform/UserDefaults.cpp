/*
 * Keeps settings as a JSON object in memory, loaded once by the constructor and written back whole
 * by synchronize(). Setters wrap a value in a one-member object named after its type, and decode()
 * unwraps it for the getters, which then convert between types. Entries stay encoded in m_entries,
 * so one that decode() cannot read still survives a save. A failed load leaves the entries empty
 * and m_loadError set, which tells the next synchronize() to move the old file aside before
 * writing. Nothing here locks, so threads that share an instance must take turns.
 */
#include "Platform/UserDefaults.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QLocale>
#include <QSaveFile>

#include <cmath>

namespace {

// These texts are the type tags in the file; changing one makes existing entries of that type
// unreadable.
const QString boolType = QStringLiteral("bool");
const QString integerType = QStringLiteral("integer");
const QString realType = QStringLiteral("real");
const QString stringType = QStringLiteral("string");

QJsonObject tagged(const QString& type, const QJsonValue& value) {
    return QJsonObject{{type, value}};
}

QJsonValue encodeReal(double value) {
    if (std::isnan(value))
        return QStringLiteral("nan");
    if (std::isinf(value))
        return value > 0 ? QStringLiteral("inf") : QStringLiteral("-inf");
    return value;
}

// Undoes encodeReal(). For a value that is not a string toString() gives an empty text, so a
// boolean or an object ends as nullopt.
std::optional<double> decodeReal(const QJsonValue& value) {
    if (value.isDouble())
        return value.toDouble();
    const QString text = value.toString();
    if (text == QLatin1String("nan"))
        return std::nan("");
    if (text == QLatin1String("inf"))
        return INFINITY;
    if (text == QLatin1String("-inf"))
        return -INFINITY;
    return std::nullopt;
}

// A value of a known type, or invalid for an entry this version cannot read.
QVariant decode(const QJsonValue& entry) {
    // An absent key or an entry that is not an object becomes an empty object here, so the size
    // test covers both.
    const QJsonObject object = entry.toObject();
    if (object.size() != 1)
        return QVariant();
    const QString type = object.begin().key();
    const QJsonValue value = object.begin().value();
    if (type == boolType && value.isBool())
        return value.toBool();
    if (type == integerType && value.isDouble()) {
        // The parser keeps a number without fraction or exponent as a 64-bit integer.
        const QVariant number = value.toVariant();
        // An entry such as {"integer": 1.5} parses as a double and is refused instead of being
        // rounded.
        if (number.typeId() == QMetaType::LongLong)
            return number;
        return QVariant();
    }
    if (type == realType) {
        if (const auto real = decodeReal(value))
            return *real;
        return QVariant();
    }
    if (type == stringType && value.isString())
        return value.toString();
    return QVariant();
}

// Drops the fraction, so -3.9 gives -3. The range is tested first because casting a double that
// does not fit is undefined behaviour, and the negated test catches NaN as well.
std::optional<qint64> truncatedInteger(double value) {
    // The range of qint64 as doubles: [-2^63, 2^63).
    if (!(value >= -9223372036854775808.0 && value < 9223372036854775808.0))
        return std::nullopt;
    return static_cast<qint64>(value);
}

} // namespace

UserDefaults::UserDefaults(QString filePath)
    : m_path(std::move(filePath)) {
    load();
}

void UserDefaults::load() {
    if (m_path.isEmpty())
        return;
    QFile file(m_path);
    if (!file.exists())
        return;
    if (!file.open(QIODevice::ReadOnly)) {
        m_loadError = file.errorString();
        return;
    }
    const QByteArray bytes = file.readAll();
    // An empty file holds no settings; there is nothing in it to keep.
    if (bytes.trimmed().isEmpty())
        return;
    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &parseError);
    if (parseError.error != QJsonParseError::NoError) {
        m_loadError = parseError.errorString();
        return;
    }
    if (!document.isObject()) {
        m_loadError = QStringLiteral("not a JSON object");
        return;
    }
    m_entries = document.object();
}

bool UserDefaults::contains(const QString& key) const {
    return m_entries.contains(key);
}

// Invalid for a missing key and also for an entry of an unknown type, although contains() is true
// for the latter.
QVariant UserDefaults::object(const QString& key) const {
    return decode(m_entries.value(key));
}

// Reads through the virtual object(), as the other typed getters do, so an override of object()
// changes their results too.
bool UserDefaults::boolForKey(const QString& key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool();
    case QMetaType::LongLong:
        return value.toLongLong() != 0;
    case QMetaType::Double:
        return value.toDouble() != 0;
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        if (text.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 ||
            text.compare(QLatin1String("yes"), Qt::CaseInsensitive) == 0)
            return true;
        // A text that does not parse as a whole number gives 0 here, so "2" is true while "on" and
        // "1.5" are false.
        return text.toLongLong() != 0;
    }
    default:
        return false;
    }
}

qint64 UserDefaults::integerForKey(const QString& key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::Bool:
        return value.toBool() ? 1 : 0;
    case QMetaType::LongLong:
        return value.toLongLong();
    case QMetaType::Double:
        // NaN and reals beyond 64 bits, such as 1e30, read as 0 and not as the nearest limit.
        return truncatedInteger(value.toDouble()).value_or(0);
    case QMetaType::QString: {
        const QString text = value.toString().trimmed();
        bool ok = false;
        // Tried before the double parse, which would round integers beyond 2^53. A text like "2.7"
        // fails here and comes back as 2 below.
        const qint64 integer = text.toLongLong(&ok);
        if (ok)
            return integer;
        const double real = text.toDouble(&ok);
        return ok ? truncatedInteger(real).value_or(0) : 0;
    }
    default:
        return 0;
    }
}

std::optional<QString> UserDefaults::stringForKey(const QString& key) const {
    const QVariant value = object(key);
    switch (value.typeId()) {
    case QMetaType::QString:
        return value.toString();
    case QMetaType::LongLong:
        return QString::number(value.toLongLong());
    case QMetaType::Double:
        // The shortest text that reads back as the same double: 0.1 gives "0.1" and 30.0 gives
        // "30".
        return QString::number(value.toDouble(), 'g', QLocale::FloatingPointShortest);
    default:
        return std::nullopt;
    }
}

void UserDefaults::setBool(const QString& key, bool value) {
    m_entries.insert(key, tagged(boolType, value));
}

void UserDefaults::setInteger(const QString& key, qint64 value) {
    m_entries.insert(key, tagged(integerType, value));
}

void UserDefaults::setDouble(const QString& key, double value) {
    m_entries.insert(key, tagged(realType, encodeReal(value)));
}

void UserDefaults::setString(const QString& key, const QString& value) {
    m_entries.insert(key, tagged(stringType, value));
}

void UserDefaults::remove(const QString& key) {
    m_entries.remove(key);
}

bool UserDefaults::synchronize(QString* error) {
    if (m_path.isEmpty())
        return true;
    auto fail = [error](const QString& why) {
        if (error)
            *error = why;
        return false;
    };
    const QFileInfo info(m_path);
    if (!QDir().mkpath(info.absolutePath()))
        return fail(QStringLiteral("cannot create the folder %1").arg(info.absolutePath()));
    // This has to happen before the commit below, which would replace the file. If the file has
    // been deleted since the load, there is nothing to move.
    if (!m_loadError.isEmpty() && QFile::exists(m_path)) {
        // Keep the unreadable file for the user instead of writing over it.
        const QString stamp =
            QDateTime::currentDateTimeUtc().toString(QStringLiteral("yyyyMMdd-HHmmss"));
        QString aside = m_path + QStringLiteral(".unreadable-") + stamp;
        // A name already taken within the same second gets the suffix -2, then -3 and so on.
        for (int n = 2; QFile::exists(aside); ++n)
            aside = m_path + QStringLiteral(".unreadable-%1-%2").arg(stamp).arg(n);
        // Giving up here leaves the file in place and m_loadError set, so a later call tries the
        // move again.
        if (!QFile::rename(m_path, aside))
            return fail(QStringLiteral("cannot move the unreadable %1 aside").arg(m_path));
    }
    QSaveFile file(m_path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    const QByteArray bytes = QJsonDocument(m_entries).toJson(QJsonDocument::Indented);
    // Returning before commit() destroys the QSaveFile, which discards the temporary file and
    // leaves the target alone.
    if (file.write(bytes) != bytes.size())
        return fail(file.errorString());
    if (!file.commit())
        return fail(file.errorString());
    // The file now holds our own entries, so the next call replaces it without moving it aside.
    m_loadError.clear();
    return true;
}
