/*
 * Appends JSON text to a byte buffer as the calls arrive, without building a tree. Two stacks with
 * one entry per open container hold whether a comma is due and which key is current, and a flag
 * marks the gap between a key and its value. The caller must balance begin and end calls and give
 * each key exactly one value.
 */
#include "Models/Annotations/JsonWriter.h"

#include "Models/Annotations/CodingError.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include <charconv>
#include <cmath>

// Runs before each value, containers included. After a key the comma is already written, so only
// the flag is cleared; in an array each value but the first gets one, as in [1,2]. At the top
// level there is nothing to separate.
void JsonWriter::beforeValue() {
    if (m_afterKey) {
        m_afterKey = false;
        return;
    }
    if (!m_hasMember.empty()) {
        if (m_hasMember.back())
            m_out += ',';
        m_hasMember.back() = true;
    }
}

void JsonWriter::open(char bracket) {
    beforeValue();
    m_out += bracket;
    m_hasMember.push_back(false);
    m_keys.emplace_back();
}

// The parent's comma state needs no update here: beforeValue() set it when the container was
// opened.
void JsonWriter::close(char bracket) {
    m_out += bracket;
    m_hasMember.pop_back();
    m_keys.pop_back();
}

// Valid only inside an open object, since back() needs an entry on the stacks.
void JsonWriter::key(const QString& name) {
    if (m_hasMember.back())
        m_out += ',';
    m_hasMember.back() = true;
    m_keys.back() = name;
    writeString(name);
    m_out += ':';
    m_afterKey = true;
}

void JsonWriter::value(double number) {
    if (!std::isfinite(number)) {
        throw CodingError(CodingError::Case::invalidValue, path(),
                          QStringLiteral("Unable to encode %1 in JSON: only finite numbers can be "
                                         "written.")
                              .arg(std::isnan(number) ? QStringLiteral("NaN")
                                                      : QStringLiteral("an infinite number")));
    }
    beforeValue();
    // The shortest round-trip form of a double takes at most 24 characters, such as
    // -2.2250738585072014e-308, so the conversion cannot run out of room.
    char buffer[32];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, number);
    m_out.append(buffer, result.ptr - buffer);
}

void JsonWriter::value(qint64 number) {
    beforeValue();
    m_out += QByteArray::number(number);
}

void JsonWriter::value(bool flag) {
    beforeValue();
    m_out += flag ? "true" : "false";
}

void JsonWriter::value(const QString& text) {
    beforeValue();
    writeString(text);
}

void JsonWriter::writeString(const QString& text) {
    // Qt's writer knows JSON string escaping; a one-element array keeps it a fragment.
    const QByteArray array = QJsonDocument(QJsonArray{text}).toJson(QJsonDocument::Compact);
    // Drops the two brackets: ["a"] is five bytes, of which the middle three, the letter with its
    // quotes, are kept.
    m_out.append(array.constData() + 1, array.size() - 2);
}

void JsonWriter::value(const QPointF& point) {
    beginArray();
    value(point.x());
    value(point.y());
    endArray();
}

void JsonWriter::value(const QSizeF& size) {
    beginArray();
    value(size.width());
    value(size.height());
    endArray();
}

// Entries without a key, such as those of arrays, are skipped, so these paths carry no indices.
QString JsonWriter::path() const {
    QStringList parts;
    for (const QString& k : m_keys) {
        if (!k.isEmpty())
            parts << k;
    }
    return parts.join(QLatin1Char('.'));
}
