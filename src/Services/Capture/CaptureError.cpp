#include "Services/Capture/CaptureError.h"

#include <QCoreApplication>

CaptureError::CaptureError(Code code, const QString& payload)
    : m_code(code)
    , m_payload(payload)
    , m_what(localizedDescription().toUtf8()) {}

CaptureError CaptureError::captureFailure(const QString& text) {
    return CaptureError(Code::captureFailure, text);
}

CaptureError CaptureError::noDisplayFound() {
    return CaptureError(Code::noDisplayFound, QString());
}

CaptureError CaptureError::permissionDenied() {
    return CaptureError(Code::permissionDenied, QString());
}

QString CaptureError::localizedDescription() const {
    switch (m_code) {
    case Code::captureFailure:
        return QCoreApplication::translate("CaptureError", "Capture failed: ") + m_payload;
    case Code::noDisplayFound:
        return QCoreApplication::translate("CaptureError", "No display found for capture");
    case Code::permissionDenied:
        return QCoreApplication::translate("CaptureError", "Screen recording permission denied");
    }
    return QString();
}

QString CaptureError::textualForm() const {
    switch (m_code) {
    case Code::captureFailure:
        return QStringLiteral("captureFailure(\"%1\")").arg(m_payload);
    case Code::noDisplayFound:
        return QStringLiteral("noDisplayFound");
    case Code::permissionDenied:
        return QStringLiteral("permissionDenied");
    }
    return QString();
}
