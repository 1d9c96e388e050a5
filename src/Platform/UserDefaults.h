#pragma once

#include <QJsonObject>
#include <QString>
#include <QVariant>

#include <optional>

// A typed per-user key-value store kept in one JSON file. Each value keeps its type (boolean,
// integer, real or text), so a real 30.0 never comes back as the integer 30 and a 64-bit
// integer never passes through a double. Setters change memory only; synchronize() writes the
// whole file atomically. An empty path keeps the values in memory only.
//
// On disk every key maps to an object with one member named after the type:
//   {"defaultFrameRate": {"integer": 30}, "gridSize": {"real": 10}, "snapToGrid": {"bool": true}}
// Reals that JSON cannot hold (NaN, infinities) are written as the texts "nan", "inf", "-inf".
// Entries of a type this version does not know are kept and written back unchanged.
class UserDefaults {
public:
    explicit UserDefaults(QString filePath = QString());
    virtual ~UserDefaults() = default;

    UserDefaults(const UserDefaults&) = delete;
    UserDefaults& operator=(const UserDefaults&) = delete;

    QString filePath() const { return m_path; }
    // Empty when the file was absent or read fine; otherwise why it could not be read.
    QString loadError() const { return m_loadError; }

    bool contains(const QString& key) const;
    // The stored value with its type (bool, qint64, double or QString); invalid when absent.
    virtual QVariant object(const QString& key) const;
    // False when absent; numbers are true when not zero, texts when they read as a truth.
    virtual bool boolForKey(const QString& key) const;
    // 0 when absent; reals are truncated when they fit, texts parsed when they hold a number.
    virtual qint64 integerForKey(const QString& key) const;
    // Texts as they are, numbers in decimal; nothing when absent or a boolean.
    virtual std::optional<QString> stringForKey(const QString& key) const;

    virtual void setBool(const QString& key, bool value);
    virtual void setInteger(const QString& key, qint64 value);
    virtual void setDouble(const QString& key, double value);
    virtual void setString(const QString& key, const QString& value);
    void remove(const QString& key);

    // Writes every entry to the file through a temporary file and a rename. Returns false and
    // sets `error` when the file could not be written; the old file is then left as it was.
    // A file that could not be read at load is first moved aside, never overwritten.
    virtual bool synchronize(QString* error = nullptr);

private:
    void load();

    QString m_path;
    QString m_loadError;
    QJsonObject m_entries;
};
