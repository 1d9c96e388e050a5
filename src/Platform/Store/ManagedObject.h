#pragma once

#include <QDateTime>
#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <QVariant>

#include <optional>
#include <vector>

class ObjectContext;
class SqliteStore;
struct EntityDescription;

// One record of the store, owned by its context; there is exactly one object per stored row,
// so two fetches return the same pointers. Values and relationships are read and written by
// name; writes go through the context, which keeps inverses in step, tracks the change and
// signals it. Record classes (CDCapture, ...) derive from this and add typed accessors only.
//
// An invalid QVariant is nil. Strings keep nil apart from "".
class ManagedObject {
public:
    virtual ~ManagedObject();
    ManagedObject(const ManagedObject&) = delete;
    ManagedObject& operator=(const ManagedObject&) = delete;

    ObjectContext* context() const { return m_context; }
    const EntityDescription& entity() const;
    QString entityName() const;

    // Unique within the context for the object's whole life, saved or not.
    quint64 objectID() const { return m_objectID; }
    // The row in the store file; 0 until the record's first save.
    qint64 rowID() const { return m_rowID; }

    bool isInserted() const { return m_state == State::Inserted; }
    bool isUpdated() const { return m_updated; }
    bool isDeleted() const { return m_state == State::Deleted; }

    // Attributes. Throws StoreError on an unknown name or a value of the wrong type.
    QVariant value(const QString& attribute) const;
    void setValue(const QString& attribute, const QVariant& value);

    // To-one relationships: nullptr is nil. Throws StoreError on an unknown name.
    ManagedObject* object(const QString& relationship) const;
    void setObject(const QString& relationship, ManagedObject* destination);

    // To-many relationships, an unordered set.
    QSet<ManagedObject*> objects(const QString& relationship) const;
    void addObject(const QString& relationship, ManagedObject* destination);
    void removeObject(const QString& relationship, ManagedObject* destination);

protected:
    ManagedObject() = default;

    // Typed reads for the record classes; nil reads as std::nullopt (or 0 / false).
    std::optional<QString> stringValue(const QString& attribute) const;
    std::optional<QUuid> uuidValue(const QString& attribute) const;
    std::optional<QDateTime> dateValue(const QString& attribute) const;
    qint32 int32Value(const QString& attribute) const;
    bool boolValue(const QString& attribute) const;

    template <typename T>
    QSet<T*> objectsAs(const QString& relationship) const {
        QSet<T*> typed;
        for (ManagedObject* object : objects(relationship))
            typed.insert(static_cast<T*>(object));
        return typed;
    }

    template <typename T>
    static QVariant optionalValue(const std::optional<T>& value) {
        return value ? QVariant::fromValue(*value) : QVariant();
    }

private:
    friend class ObjectContext;
    friend class SqliteStore;
    friend class PredicateEvaluator;
    enum class State { Inserted, Saved, Deleted };

    // The value by index with no checks, and its case-folded form cached for searches.
    const QVariant& valueAt(int index) const { return m_values[static_cast<size_t>(index)]; }
    const QString& foldedAt(int index) const;

    ObjectContext* m_context = nullptr;
    int m_entityIndex = -1;
    quint64 m_objectID = 0;
    qint64 m_rowID = 0;
    State m_state = State::Inserted;
    bool m_updated = false;
    std::vector<QVariant> m_values;
    std::vector<ManagedObject*> m_toOne;        // by relationship index
    std::vector<QSet<ManagedObject*>> m_toMany; // by relationship index
    mutable std::vector<std::optional<QString>> m_folded;
};
Q_DECLARE_METATYPE(ManagedObject*)
