#pragma once

#include "Platform/Store/FetchRequest.h"
#include "Platform/Store/ManagedObject.h"
#include "Platform/Store/StoreModel.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

class SqliteStore;

// The one main-thread context over a store: every record of the store is loaded into it, and
// inserts, changes and deletes stay pending until `save()` writes them all in one transaction.
// Fetches run over the objects in memory, so they see pending changes.
class ObjectContext : public QObject {
    Q_OBJECT

public:
    // Loads every record of `store` (none when it is null: nothing is ever written then).
    // Throws StoreError when the model is inconsistent or the store cannot be read.
    explicit ObjectContext(StoreModel model, std::unique_ptr<SqliteStore> store = nullptr,
                           QObject* parent = nullptr);
    ~ObjectContext() override;

    const StoreModel& model() const { return m_model; }

    // A new record of the entity, pending, reading its defaults at once. Throws StoreError for
    // an unknown entity.
    ManagedObject* insert(const QString& entityName);
    template <typename T>
    T* insert(const QString& entityName) {
        return static_cast<T*>(insert(entityName));
    }

    // Marks the record deleted and applies the delete rules at once: cascades to any depth,
    // nullifies the rest. Fetches no longer return it.
    void deleteObject(ManagedObject* object);

    // The matching records, in sort order. Throws StoreError for a request that does not fit
    // the model.
    QList<ManagedObject*> fetch(const FetchRequest& request) const;
    template <typename T>
    QList<T*> fetch(const FetchRequest& request) const {
        QList<T*> typed;
        for (ManagedObject* object : fetch(request))
            typed.append(static_cast<T*>(object));
        return typed;
    }

    bool hasChanges() const;
    // Writes every pending change in one transaction. On error rolls the transaction back,
    // throws StoreError and keeps everything pending, so a later save can write it.
    void save();

    // Makes every later fetch throw a StoreError with this description (none clears it), so
    // callers' failure paths can be exercised.
    void setFetchFailure(std::optional<QString> description);

signals:
    // Records of the entity were inserted, deleted or changed in this context. Sent once per
    // entity after the current event has been handled, however many edits it made.
    // `changed` holds the records concerned (deleted ones included).
    void objectsDidChange(const QString& entityName, const QSet<ManagedObject*>& changed);

private:
    friend class ManagedObject;

    struct EntityState;

    ManagedObject* makeObject(int entityIndex);
    void noteChanged(ManagedObject* object);
    void setToOne(ManagedObject* object, int relationship, ManagedObject* destination);
    void addToMany(ManagedObject* object, int relationship, ManagedObject* destination);
    void removeToMany(ManagedObject* object, int relationship, ManagedObject* destination);
    void checkDestination(const ManagedObject* object, int relationship,
                          const ManagedObject* destination) const;
    void linkInverse(ManagedObject* object, int relationship, ManagedObject* destination);
    void unlinkInverse(ManagedObject* object, int relationship, ManagedObject* destination);
    void loadFromStore();
    std::optional<std::vector<ManagedObject*>> narrow(int entityIndex,
                                                      const Predicate& predicate) const;
    void postChange(ManagedObject* object);
    void sendChanges();

    StoreModel m_model;
    std::unique_ptr<SqliteStore> m_store;
    std::vector<std::unique_ptr<EntityState>> m_entities;
    quint64 m_nextObjectID = 1;
    QSet<ManagedObject*> m_inserted;
    QSet<ManagedObject*> m_updated;
    QSet<ManagedObject*> m_deleted; // saved records deleted since the last save
    std::vector<std::unique_ptr<ManagedObject>> m_graveyard; // deleted, kept for pointers held
    std::vector<QSet<ManagedObject*>> m_changedObjects;      // by entity, not yet sent
    bool m_changePosted = false;
    std::optional<QString> m_fetchFailure;
};
