#include "Platform/Store/ObjectContext.h"

#include "Platform/Store/ManagedObject.h"
#include "Platform/Store/PredicateEvaluator.h"
#include "Platform/Store/SqliteStore.h"
#include "Platform/Store/StoreError.h"

#include <QHash>
#include <QMetaObject>

#include <algorithm>
#include <utility>

struct ObjectContext::EntityState {
    // Live records in the store's order: saved rows by row, then inserts as they came.
    std::vector<std::unique_ptr<ManagedObject>> objects;
};

ObjectContext::ObjectContext(StoreModel model, std::unique_ptr<SqliteStore> store, QObject* parent)
    : QObject(parent)
    , m_model(std::move(model))
    , m_store(std::move(store)) {
    m_model.validate();
    for (qsizetype i = 0; i < m_model.entities.size(); ++i)
        m_entities.push_back(std::make_unique<EntityState>());
    m_changedObjects.resize(size_t(m_model.entities.size()));
    if (m_store)
        loadFromStore();
}

ObjectContext::~ObjectContext() = default;

ManagedObject* ObjectContext::makeObject(int entityIndex) {
    const EntityDescription& entity = m_model.entities[entityIndex];
    std::unique_ptr<ManagedObject> object =
        entity.makeObject ? entity.makeObject() : std::unique_ptr<ManagedObject>(new ManagedObject);
    object->m_context = this;
    object->m_entityIndex = entityIndex;
    object->m_objectID = m_nextObjectID++;
    object->m_values.resize(size_t(entity.attributes.size()));
    object->m_toOne.assign(size_t(entity.relationships.size()), nullptr);
    object->m_toMany.resize(size_t(entity.relationships.size()));
    ManagedObject* raw = object.get();
    m_entities[size_t(entityIndex)]->objects.push_back(std::move(object));
    return raw;
}

void ObjectContext::loadFromStore() {
    try {
        std::vector<QHash<qint64, ManagedObject*>> byRow(size_t(m_model.entities.size()));
        std::vector<std::vector<SqliteStore::Row>> rows;
        for (int e = 0; e < m_model.entities.size(); ++e) {
            rows.push_back(m_store->loadRows(e));
            byRow[size_t(e)].reserve(qsizetype(rows.back().size()));
            for (SqliteStore::Row& row : rows.back()) {
                ManagedObject* object = makeObject(e);
                object->m_rowID = row.rowID;
                object->m_state = ManagedObject::State::Saved;
                object->m_values = std::move(row.values);
                byRow[size_t(e)].insert(row.rowID, object);
            }
        }
        const auto find = [&](const QString& entity, qint64 row) -> ManagedObject* {
            return row == 0 ? nullptr : byRow[size_t(m_model.entityIndex(entity))].value(row);
        };
        for (int e = 0; e < m_model.entities.size(); ++e) {
            const EntityDescription& entity = m_model.entities[e];
            for (int r = 0; r < entity.relationships.size(); ++r) {
                const RelationshipDescription& rel = entity.relationships[r];
                if (!rel.toMany) {
                    size_t i = 0;
                    for (const auto& object : m_entities[size_t(e)]->objects) {
                        ManagedObject* destination =
                            find(rel.destination, rows[size_t(e)][i++].toOne[size_t(r)]);
                        if (destination) {
                            object->m_toOne[size_t(r)] = destination;
                            linkInverse(object.get(), r, destination);
                        }
                    }
                } else if (SqliteStore::ownsLinks(m_model, e, r)) {
                    for (const auto& [source, target] : m_store->loadLinks(e, r)) {
                        ManagedObject* from = find(entity.name, source);
                        ManagedObject* to = find(rel.destination, target);
                        if (from && to) {
                            from->m_toMany[size_t(r)].insert(to);
                            linkInverse(from, r, to);
                        }
                    }
                }
            }
        }
    } catch (const StoreError& error) {
        throw StoreError("The store could not be read: " + error.description());
    }
}

ManagedObject* ObjectContext::insert(const QString& entityName) {
    const int e = m_model.entityIndex(entityName);
    if (e < 0)
        throw StoreError("The model has no entity " + entityName + ".");
    ManagedObject* object = makeObject(e);
    const EntityDescription& entity = m_model.entities[e];
    for (int a = 0; a < entity.attributes.size(); ++a)
        object->m_values[size_t(a)] = entity.attributes[a].defaultValue;
    m_inserted.insert(object);
    postChange(object);
    return object;
}

void ObjectContext::noteChanged(ManagedObject* object) {
    if (object->isDeleted())
        throw StoreError("A deleted " + object->entityName() + " record cannot be changed.");
    if (!object->isInserted()) {
        object->m_updated = true;
        m_updated.insert(object);
    }
    postChange(object);
}

void ObjectContext::checkDestination(const ManagedObject* object, int relationship,
                                     const ManagedObject* destination) const {
    const RelationshipDescription& rel = object->entity().relationships[relationship];
    if (!destination)
        return;
    if (destination->m_context != this || destination->entityName() != rel.destination)
        throw StoreError(object->entityName() + "." + rel.name + " takes a " + rel.destination +
                         " record of the same context.");
    if (destination->isDeleted())
        throw StoreError(object->entityName() + "." + rel.name + " cannot take a deleted record.");
    // A link made from the to-many side sets the parent link of the destination.
    const int inverse = destination->entity().relationshipIndex(rel.inverse);
    if (destination->entity().relationships[inverse].acyclic) {
        std::swap(object, destination);
        relationship = inverse;
    }
    if (object->entity().relationships[relationship].acyclic) {
        for (const ManagedObject* up = destination; up; up = up->m_toOne[size_t(relationship)]) {
            if (up == object)
                throw StoreError("A " + object->entityName() +
                                 " cannot be put inside itself or "
                                 "one of its own descendants.");
        }
    }
}

// The inverse side of object.relationship -> destination, without touching the forward side.
void ObjectContext::linkInverse(ManagedObject* object, int relationship,
                                ManagedObject* destination) {
    const RelationshipDescription& rel = object->entity().relationships[relationship];
    const int inverse = destination->entity().relationshipIndex(rel.inverse);
    if (destination->entity().relationships[inverse].toMany) {
        destination->m_toMany[size_t(inverse)].insert(object);
    } else {
        ManagedObject* previous = destination->m_toOne[size_t(inverse)];
        if (previous && previous != object) {
            // The destination leaves its former partner, whose forward side must follow.
            const int back = previous->entity().relationshipIndex(rel.name);
            if (previous->entity().relationships[back].toMany)
                previous->m_toMany[size_t(back)].remove(destination);
            else
                previous->m_toOne[size_t(back)] = nullptr;
            if (previous->m_state != ManagedObject::State::Deleted)
                noteChanged(previous);
        }
        destination->m_toOne[size_t(inverse)] = object;
    }
}

void ObjectContext::unlinkInverse(ManagedObject* object, int relationship,
                                  ManagedObject* destination) {
    const RelationshipDescription& rel = object->entity().relationships[relationship];
    const int inverse = destination->entity().relationshipIndex(rel.inverse);
    if (destination->entity().relationships[inverse].toMany)
        destination->m_toMany[size_t(inverse)].remove(object);
    else if (destination->m_toOne[size_t(inverse)] == object)
        destination->m_toOne[size_t(inverse)] = nullptr;
}

void ObjectContext::setToOne(ManagedObject* object, int relationship, ManagedObject* destination) {
    checkDestination(object, relationship, destination);
    ManagedObject* previous = object->m_toOne[size_t(relationship)];
    if (previous == destination)
        return;
    noteChanged(object);
    if (previous) {
        unlinkInverse(object, relationship, previous);
        noteChanged(previous);
    }
    object->m_toOne[size_t(relationship)] = destination;
    if (destination) {
        linkInverse(object, relationship, destination);
        noteChanged(destination);
    }
}

void ObjectContext::addToMany(ManagedObject* object, int relationship, ManagedObject* destination) {
    if (!destination)
        throw StoreError("A to-many relationship cannot hold nil.");
    checkDestination(object, relationship, destination);
    if (object->m_toMany[size_t(relationship)].contains(destination))
        return;
    noteChanged(object);
    object->m_toMany[size_t(relationship)].insert(destination);
    linkInverse(object, relationship, destination);
    noteChanged(destination);
}

void ObjectContext::removeToMany(ManagedObject* object, int relationship,
                                 ManagedObject* destination) {
    if (!destination || !object->m_toMany[size_t(relationship)].contains(destination))
        return;
    noteChanged(object);
    object->m_toMany[size_t(relationship)].remove(destination);
    unlinkInverse(object, relationship, destination);
    noteChanged(destination);
}

void ObjectContext::deleteObject(ManagedObject* object) {
    if (!object || object->isDeleted())
        return;
    if (object->m_context != this)
        throw StoreError("The record belongs to another context.");
    // Everything the cascade reaches, found first without recursion, so any depth is fine.
    std::vector<ManagedObject*> doomed{object};
    QSet<ManagedObject*> seen{object};
    for (size_t i = 0; i < doomed.size(); ++i) {
        ManagedObject* current = doomed[i];
        const EntityDescription& entity = current->entity();
        for (int r = 0; r < entity.relationships.size(); ++r) {
            const RelationshipDescription& rel = entity.relationships[r];
            if (rel.deleteRule != DeleteRule::Cascade)
                continue;
            QList<ManagedObject*> reached;
            if (rel.toMany)
                reached = current->m_toMany[size_t(r)].values();
            else if (current->m_toOne[size_t(r)])
                reached.append(current->m_toOne[size_t(r)]);
            for (ManagedObject* next : reached) {
                if (!seen.contains(next)) {
                    seen.insert(next);
                    doomed.push_back(next);
                }
            }
        }
    }
    for (ManagedObject* current : doomed) {
        const EntityDescription& entity = current->entity();
        for (int r = 0; r < entity.relationships.size(); ++r) {
            QList<ManagedObject*> partners;
            if (entity.relationships[r].toMany) {
                partners = current->m_toMany[size_t(r)].values();
                current->m_toMany[size_t(r)].clear();
            } else if (current->m_toOne[size_t(r)]) {
                partners.append(current->m_toOne[size_t(r)]);
                current->m_toOne[size_t(r)] = nullptr;
            }
            for (ManagedObject* partner : partners) {
                unlinkInverse(current, r, partner);
                if (!seen.contains(partner))
                    noteChanged(partner);
            }
        }
    }
    for (ManagedObject* current : doomed) {
        const int e = current->m_entityIndex;
        auto& objects = m_entities[size_t(e)]->objects;
        const auto found = std::find_if(objects.begin(), objects.end(),
                                        [&](const auto& owned) { return owned.get() == current; });
        m_graveyard.push_back(std::move(*found));
        objects.erase(found);
        if (current->isInserted()) {
            m_inserted.remove(current); // never written: nothing to delete in the file
        } else {
            m_updated.remove(current);
            m_deleted.insert(current);
        }
        current->m_state = ManagedObject::State::Deleted;
        postChange(current);
    }
}

QList<ManagedObject*> ObjectContext::fetch(const FetchRequest& request) const {
    if (m_fetchFailure)
        throw StoreError(*m_fetchFailure);
    const int e = m_model.entityIndex(request.entityName);
    if (e < 0)
        throw StoreError("The model has no entity " + request.entityName + ".");
    const EntityDescription& entity = m_model.entities[e];
    std::optional<PredicateEvaluator> evaluator;
    if (request.predicate)
        evaluator.emplace(m_model, e, *request.predicate);
    struct Key {
        int attribute;
        AttributeType type;
        bool ascending;
    };
    std::vector<Key> keys;
    for (const SortDescriptor& sort : request.sortDescriptors) {
        const int attribute = entity.attributeIndex(sort.key);
        if (attribute < 0)
            throw StoreError("The entity " + entity.name + " has no attribute \"" + sort.key +
                             "\" to sort by.");
        keys.push_back({attribute, entity.attributes[attribute].type, sort.ascending});
    }

    std::vector<ManagedObject*> matches;
    for (const auto& object : m_entities[size_t(e)]->objects) {
        if (!evaluator || evaluator->matches(*object))
            matches.push_back(object.get());
    }
    if (!keys.empty()) {
        const auto compare = [](const QVariant& a, const QVariant& b, AttributeType type) -> int {
            if (!a.isValid() || !b.isValid())
                return int(a.isValid()) - int(b.isValid()); // nil first
            switch (type) {
            case AttributeType::String:
                return QString::compare(*static_cast<const QString*>(a.constData()),
                                        *static_cast<const QString*>(b.constData()));
            case AttributeType::UUID:
                return a.toUuid() < b.toUuid() ? -1 : (b.toUuid() < a.toUuid() ? 1 : 0);
            case AttributeType::Date: {
                const qint64 x = static_cast<const QDateTime*>(a.constData())->toMSecsSinceEpoch();
                const qint64 y = static_cast<const QDateTime*>(b.constData())->toMSecsSinceEpoch();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            case AttributeType::Int32:
            case AttributeType::Boolean: {
                const qint64 x = a.toLongLong();
                const qint64 y = b.toLongLong();
                return x < y ? -1 : (x > y ? 1 : 0);
            }
            }
            return 0;
        };
        std::stable_sort(matches.begin(), matches.end(),
                         [&](const ManagedObject* left, const ManagedObject* right) {
                             for (const Key& key : keys) {
                                 const int order = compare(left->valueAt(key.attribute),
                                                           right->valueAt(key.attribute), key.type);
                                 if (order != 0)
                                     return key.ascending ? order < 0 : order > 0;
                             }
                             return false;
                         });
    }
    return QList<ManagedObject*>(matches.begin(), matches.end());
}

bool ObjectContext::hasChanges() const {
    return !m_inserted.isEmpty() || !m_updated.isEmpty() || !m_deleted.isEmpty();
}

void ObjectContext::save() {
    if (!hasChanges())
        return;
    // In the store's order, so rows come out in the order records were made.
    QList<ManagedObject*> inserted;
    QList<ManagedObject*> updated;
    for (const auto& state : m_entities) {
        for (const auto& object : state->objects) {
            if (object->isInserted())
                inserted.append(object.get());
            else if (object->m_updated)
                updated.append(object.get());
        }
    }
    const QList<ManagedObject*> deleted = m_deleted.values();
    if (m_store)
        m_store->save(inserted, updated, deleted);
    for (ManagedObject* object : inserted)
        object->m_state = ManagedObject::State::Saved;
    for (ManagedObject* object : updated)
        object->m_updated = false;
    m_inserted.clear();
    m_updated.clear();
    m_deleted.clear();
}

void ObjectContext::setFetchFailure(std::optional<QString> description) {
    m_fetchFailure = std::move(description);
}

void ObjectContext::postChange(ManagedObject* object) {
    m_changedObjects[size_t(object->m_entityIndex)].insert(object);
    if (m_changePosted)
        return;
    m_changePosted = true;
    QMetaObject::invokeMethod(this, &ObjectContext::sendChanges, Qt::QueuedConnection);
}

void ObjectContext::sendChanges() {
    m_changePosted = false;
    for (size_t e = 0; e < m_changedObjects.size(); ++e) {
        if (m_changedObjects[e].isEmpty())
            continue;
        const QSet<ManagedObject*> changed = std::exchange(m_changedObjects[e], {});
        emit objectsDidChange(m_model.entities[qsizetype(e)].name, changed);
    }
}
