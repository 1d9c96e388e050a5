/*
 * Builds both faces of an error from one text: a translated description for the user, and a case
 * name with payload for the console. The private constructor is reached through the factories,
 * which keep code and name in step.
 */
#include "Services/Storage/StorageError.h"

#include <QCoreApplication>

StorageError::StorageError(Code code, const char* caseName, const QString& payload,
                           QString description)
    : CaseError(QString::fromLatin1(caseName), payload, std::move(description))
    , m_code(code) {}

StorageError StorageError::saveFailed(const QString& text) {
    // The text is appended after translation, so the lookup key stays constant.
    return StorageError(Code::saveFailed, "saveFailed", text,
                        QCoreApplication::translate("StorageError", "Save failed: ") + text);
}

StorageError StorageError::fileNotFound(const QString& path) {
    return StorageError(Code::fileNotFound, "fileNotFound", path,
                        QCoreApplication::translate("StorageError", "File not found: ") + path);
}
