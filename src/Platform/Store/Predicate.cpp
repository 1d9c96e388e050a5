/*
 * Builds predicates either by running the parser over a format string or by filling in a
 * default-made object directly.
 */
#include "Platform/Store/Predicate.h"

#include "Platform/Store/PredicateParser.h"

Predicate Predicate::fromFormat(const QString& format, const QVariantList& arguments) {
    return PredicateParser(format, arguments).parse();
}

Predicate Predicate::andPredicate(const QList<Predicate>& subpredicates) {
    Predicate predicate;
    // Key path, operator and value keep their defaults, so readers must check kind() before using
    // them.
    predicate.m_kind = Kind::And;
    predicate.m_subpredicates = subpredicates;
    return predicate;
}

Predicate Predicate::comparison(const QStringList& keyPath, Operator op, const QVariant& value,
                                bool any) {
    Predicate predicate;
    predicate.m_kind = Kind::Comparison;
    predicate.m_any = any;
    predicate.m_keyPath = keyPath;
    predicate.m_op = op;
    predicate.m_value = value;
    return predicate;
}
