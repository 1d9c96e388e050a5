#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

// A failure of the screen-capture platform itself (no connection, a refused grab).
class ScreenCaptureError : public std::exception {
public:
    explicit ScreenCaptureError(const QString& description)
        : m_description(description)
        , m_what(description.toUtf8()) {}

    QString description() const { return m_description; }
    const char* what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};
