/*
 * Builds the texts of a coding failure. The exception's what() and the user's description share
 * one format, while the console form uses the case name and leaves the path out.
 */
#include "Models/Annotations/CodingError.h"

namespace {

QString caseName(CodingError::Case errorCase) {
    switch (errorCase) {
    case CodingError::Case::invalidValue:
        return QStringLiteral("invalidValue");
    case CodingError::Case::typeMismatch:
        return QStringLiteral("typeMismatch");
    case CodingError::Case::keyNotFound:
        return QStringLiteral("keyNotFound");
    case CodingError::Case::valueNotFound:
        return QStringLiteral("valueNotFound");
    case CodingError::Case::dataCorrupted:
        return QStringLiteral("dataCorrupted");
    }
    return QString();
}

// Path "kind.arrow" and detail "bad" give "kind.arrow: bad"; without a path the detail stands
// alone.
QString describe(const QString& path, const QString& detail) {
    return path.isEmpty() ? detail : path + QStringLiteral(": ") + detail;
}

} // namespace

// The base class is initialised first, so describe() reads `path` and `detail` before the members
// below move them away.
CodingError::CodingError(Case errorCase, QString path, QString detail)
    : std::runtime_error(describe(path, detail).toStdString())
    , m_case(errorCase)
    , m_path(std::move(path))
    , m_detail(std::move(detail)) {}

QString CodingError::localizedDescription() const {
    return describe(m_path, m_detail);
}

QString CodingError::textualForm() const {
    return caseName(m_case) + QStringLiteral("(\"") + m_detail + QStringLiteral("\")");
}
