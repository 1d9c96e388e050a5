#pragma once

#include "Platform/Store/Predicate.h"

#include <QString>
#include <QVariantList>

// Reads a predicate format string:
//   predicate  := term ( ("AND" | "&&") term )*
//   term       := "(" predicate ")" | ["ANY"] keyPath operator value
//   keyPath    := name ( "." name )*
//   operator   := "==" | "=" | "CONTAINS[cd]"
//   value      := "%@" | "YES" | "NO" | "TRUE" | "FALSE" | "nil" | "NULL"
// Keywords ignore case. Errors are StoreErrors naming the position (0-based character offset).
class PredicateParser {
public:
    PredicateParser(const QString& format, const QVariantList& arguments);

    Predicate parse();

private:
    Predicate parseAnd();
    Predicate parseTerm();
    QStringList parseKeyPath();
    Predicate::Operator parseOperator();
    QVariant parseValue();

    void skipSpaces();
    bool atEnd() const { return m_pos >= m_format.size(); }
    bool peekWord(const QString& word) const; // a keyword, not the start of a longer name
    QString peekName() const;
    [[noreturn]] void fail(const QString& what) const;

    QString m_format;
    QVariantList m_arguments;
    qsizetype m_pos = 0;
    qsizetype m_nextArgument = 0;
};
