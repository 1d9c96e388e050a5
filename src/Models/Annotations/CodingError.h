#pragma once

#include <QString>

#include <stdexcept>

// Failure to write or read the keyed coding form of an annotation value. `path` names the
// field where it happened ("kind.arrow.start"), `detail` says what was wrong.
class CodingError : public std::runtime_error {
public:
    enum class Case {
        invalidValue,  // writing: a number JSON cannot hold (NaN, infinity)
        typeMismatch,  // reading: a value of the wrong type, or a kind without exactly one case key
        keyNotFound,   // reading: a required key is missing
        valueNotFound, // reading: a required key holds null
        dataCorrupted, // reading: text that is not JSON, an unknown case name, a bad number
    };

    CodingError(Case errorCase, QString path, QString detail);

    Case errorCase() const { return m_case; }
    const QString& path() const { return m_path; }
    const QString& detail() const { return m_detail; }

    // What a user reads: the detail, with the field it concerns.
    QString localizedDescription() const;
    // Case name and detail for console lines: typeMismatch("Invalid number ...").
    QString textualForm() const;

private:
    Case m_case;
    QString m_path;
    QString m_detail;
};
