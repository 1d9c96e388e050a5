#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// The errors of the capture service.
class CaptureError : public std::exception {
public:
    enum class Code { captureFailure, noDisplayFound, permissionDenied };

    static CaptureError captureFailure(const QString& text);
    static CaptureError noDisplayFound();
    static CaptureError permissionDenied();

    Code code() const { return m_code; }
    QString payload() const { return m_payload; }

    QString localizedDescription() const;
    // The case name, with its payload for captureFailure: captureFailure("...").
    QString textualForm() const;

    const char* what() const noexcept override { return m_what.constData(); }

private:
    CaptureError(Code code, const QString& payload);

    Code m_code;
    QString m_payload;
    QByteArray m_what;
};
