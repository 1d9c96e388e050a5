#pragma once

#include <QByteArray>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <vector>

// Writes compact JSON with object keys in the order they are given (QJsonObject would sort
// them). Numbers are written in their shortest form that reads back to the same double; a
// NaN or an infinity throws CodingError::invalidValue instead of producing invalid JSON.
class JsonWriter {
public:
    void beginObject() { open('{'); }
    void endObject() { close('}'); }
    void beginArray() { open('['); }
    void endArray() { close(']'); }

    // Starts a member of the current object; the next value written is its value.
    void key(const QString& name);

    void value(double number);
    void value(qint64 number);
    void value(bool flag);
    void value(const QString& text);
    void value(const QPointF& point); // [x, y]
    void value(const QSizeF& size);   // [width, height]

    template <typename T>
    void field(const QString& name, const T& v) {
        key(name);
        value(v);
    }

    // Dotted path of the member being written, for error texts.
    QString path() const;

    const QByteArray& bytes() const { return m_out; }

private:
    void open(char bracket);
    void close(char bracket);
    void beforeValue();
    void writeString(const QString& text);

    QByteArray m_out;
    // One entry per open object or array: whether it already holds a member.
    std::vector<bool> m_hasMember;
    std::vector<QString> m_keys;
    bool m_afterKey = false;
};
