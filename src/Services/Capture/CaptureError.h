/*
 * Declares the capture error, which adds a code to CaseError so that callers can branch on it
 * without comparing texts.
 */
#pragma once

#include "Platform/CaseError.h"

// The errors of the capture service.
class CaptureError : public CaseError {
public:
    enum class Code { captureFailure, noDisplayFound, permissionDenied };

    static CaptureError captureFailure(const QString& text);
    static CaptureError noDisplayFound();
    static CaptureError permissionDenied();

    Code code() const { return m_code; }

private:
    // Private, so the factories alone decide which code, case name and description go together.
    CaptureError(Code code, const char* caseName, std::optional<QString> payload,
                 QString description);

    Code m_code;
};
