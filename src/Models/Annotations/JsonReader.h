#pragma once

#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QPointF>
#include <QSizeF>
#include <QString>

#include <optional>

// Reads the members of one JSON object of the keyed coding form. Every accessor throws
// CodingError: keyNotFound for a missing key, valueNotFound for null, typeMismatch for a value
// of another type. There are no fallbacks.
class JsonReader {
public:
    // Throws typeMismatch when `value` is not an object.
    JsonReader(const QJsonValue& value, QString path);

    const QJsonObject& object() const { return m_object; }
    const QString& path() const { return m_path; }
    QString pathOf(const QString& key) const;

    bool contains(const QString& key) const { return m_object.contains(key); }
    QJsonValue member(const QString& key) const; // present and not null

    double real(const QString& key) const;
    qint64 integer(const QString& key) const; // whole numbers only, within 64 bits
    bool flag(const QString& key) const;
    QString text(const QString& key) const;
    QPointF point(const QString& key) const;
    QSizeF size(const QString& key) const;
    QList<QPointF> points(const QString& key) const;

    static double realValue(const QJsonValue& value, const QString& path);
    static qint64 integerValue(const QJsonValue& value, const QString& path);
    static QString textValue(const QJsonValue& value, const QString& path);
    static QPointF pointValue(const QJsonValue& value, const QString& path);

private:
    QJsonObject m_object;
    QString m_path;
};
