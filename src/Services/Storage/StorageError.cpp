#include "Services/Storage/StorageError.h"

#include <QCoreApplication>

StorageError::StorageError(Code code, const QString& payload)
    : m_code(code)
    , m_payload(payload)
    , m_what(localizedDescription().toUtf8()) {}

StorageError StorageError::saveFailed(const QString& text) {
    return StorageError(Code::saveFailed, text);
}

StorageError StorageError::fileNotFound(const QString& path) {
    return StorageError(Code::fileNotFound, path);
}

QString StorageError::localizedDescription() const {
    switch (m_code) {
    case Code::saveFailed:
        return QCoreApplication::translate("StorageError", "Save failed: ") + m_payload;
    case Code::fileNotFound:
        return QCoreApplication::translate("StorageError", "File not found: ") + m_payload;
    }
    return m_payload;
}

QString StorageError::textualForm() const {
    const QString name =
        m_code == Code::saveFailed ? QStringLiteral("saveFailed") : QStringLiteral("fileNotFound");
    return QStringLiteral("%1(\"%2\")").arg(name, m_payload);
}
