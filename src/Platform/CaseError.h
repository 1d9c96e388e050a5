#pragma once

#include <QByteArray>
#include <QString>

#include <exception>
#include <optional>

// An error that is one case of a small enumeration, optionally carrying a text. It has two
// forms: the localized description for the user, and the plain textual form for console
// lines: the case name, then ("payload") where the case carries one.
class CaseError : public std::exception {
public:
    QString payload() const { return m_payload.value_or(QString()); }
    QString localizedDescription() const { return m_description; }
    QString textualForm() const;
    const char* what() const noexcept override { return m_what.constData(); }

protected:
    CaseError(QString caseName, std::optional<QString> payload, QString localizedDescription);

private:
    QString m_caseName;
    std::optional<QString> m_payload;
    QString m_description;
    QByteArray m_what;
};
