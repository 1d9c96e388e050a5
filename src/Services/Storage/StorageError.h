#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The errors of writing capture files.
class StorageError : public std::exception {
public:
    enum class Code { saveFailed, fileNotFound };

    static StorageError saveFailed(const QString& text);
    static StorageError fileNotFound(const QString& path);

    Code code() const { return m_code; }
    QString payload() const { return m_payload; }

    // "Save failed: <text>" / "File not found: <path>", for the user.
    QString localizedDescription() const;
    // The case name and its payload, e.g. saveFailed("Could not finalize image"), for console
    // lines.
    QString textualForm() const;

    const char* what() const noexcept override { return m_what.constData(); }

private:
    StorageError(Code code, const QString& payload);

    Code m_code;
    QString m_payload;
    QByteArray m_what;
};
