#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>

// A condition on records, as a tree: comparisons joined by AND. Built from a format string
// ("title CONTAINS[cd] %@", "ANY tags.id == %@", "parentFolder == nil") whose `%@` are
// filled from the arguments as values: an argument never changes the predicate's shape.
class Predicate {
public:
    enum class Kind { Comparison, And };
    enum class Operator {
        Equal,          // ==  (also =)
        ContainsFolded, // CONTAINS[cd]: substring, ignoring case and diacritics
    };

    // Throws StoreError naming the position of the first thing it cannot read. Arguments are
    // QString, QUuid, bool, integers, QDateTime or a ManagedObject* (QVariant::fromValue).
    static Predicate fromFormat(const QString& format, const QVariantList& arguments = {});
    static Predicate andPredicate(const QList<Predicate>& subpredicates);
    static Predicate comparison(const QStringList& keyPath, Operator op, const QVariant& value,
                                bool any = false);

    Kind kind() const { return m_kind; }
    // For a comparison: ANY before the key path, the key path's parts, the operator and the
    // value (invalid QVariant for nil).
    bool any() const { return m_any; }
    const QStringList& keyPath() const { return m_keyPath; }
    Operator op() const { return m_op; }
    const QVariant& value() const { return m_value; }
    // For AND.
    const QList<Predicate>& subpredicates() const { return m_subpredicates; }

private:
    Predicate() = default;

    Kind m_kind = Kind::Comparison;
    bool m_any = false;
    QStringList m_keyPath;
    Operator m_op = Operator::Equal;
    QVariant m_value;
    QList<Predicate> m_subpredicates;
};
