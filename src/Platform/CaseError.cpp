/*
 * Fixes an error's texts at construction; m_what is encoded from m_description, so it must stay
 * declared after it for what() to work.
 */
#include "Platform/CaseError.h"

CaseError::CaseError(QString caseName, std::optional<QString> payload, QString localizedDescription)
    : m_caseName(std::move(caseName))
    , m_payload(std::move(payload))
    , m_description(std::move(localizedDescription))
    , m_what(m_description.toUtf8()) {}

QString CaseError::textualForm() const {
    if (!m_payload)
        return m_caseName;
    return QStringLiteral("%1(\"%2\")").arg(m_caseName, *m_payload);
}
