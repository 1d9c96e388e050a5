#pragma once

#include "Platform/CaseError.h"

// The errors of writing capture files: "Save failed: <text>" / "File not found: <path>" for
// the user, saveFailed("<text>") / fileNotFound("<path>") on console lines.
class StorageError : public CaseError {
public:
    enum class Code { saveFailed, fileNotFound };

    static StorageError saveFailed(const QString& text);
    static StorageError fileNotFound(const QString& path);

    Code code() const { return m_code; }

private:
    StorageError(Code code, const char* caseName, const QString& payload, QString description);

    Code m_code;
};
