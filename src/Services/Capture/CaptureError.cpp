/*
 * Builds capture errors through named factories that pair each code with its case name and a
 * translated description. Only captureFailure() carries a payload; the other two pass none.
 */
#include "Services/Capture/CaptureError.h"

#include <QCoreApplication>

CaptureError::CaptureError(Code code, const char* caseName, std::optional<QString> payload,
                           QString description)
    : CaseError(QString::fromLatin1(caseName), std::move(payload), std::move(description))
    , m_code(code) {}

CaptureError CaptureError::captureFailure(const QString& text) {
    // The prefix alone is translated and the text is appended as given, so "no frame" reads
    // "Capture failed: no frame" when no translation is loaded.
    return CaptureError(Code::captureFailure, "captureFailure", text,
                        QCoreApplication::translate("CaptureError", "Capture failed: ") + text);
}

CaptureError CaptureError::noDisplayFound() {
    return CaptureError(
        Code::noDisplayFound, "noDisplayFound", std::nullopt,
        QCoreApplication::translate("CaptureError", "No display found for capture"));
}

CaptureError CaptureError::permissionDenied() {
    return CaptureError(
        Code::permissionDenied, "permissionDenied", std::nullopt,
        QCoreApplication::translate("CaptureError", "Screen recording permission denied"));
}
