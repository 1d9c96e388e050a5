#pragma once

#include <QString>

#include <stdexcept>

// The one error type of the object store: loading, saving, fetching and malformed predicates.
// `description()` is the text for console lines.
class StoreError : public std::runtime_error {
public:
    explicit StoreError(const QString& description);

    QString description() const { return m_description; }

private:
    QString m_description;
};
