/*
 * Keeps all records of a store in memory as linked objects and collects edits until they are
 * saved. Loading builds the objects first and joins them afterwards. Later link edits check the
 * destination, mark the record as changed, then update both sides, so a relationship and its
 * inverse agree. Each edit also lands in a per-entity set that one queued call sends out as
 * signals. Fetches scan the live objects, or a shorter list reached through an inverse
 * relationship. Deleted objects leave the live lists but stay allocated, so raw pointers to them
 * remain valid while the context lives.
 */
#include "Platform/Store/ObjectContext.h"

#include "Platform/Store/ManagedObject.h"
#include "Platform/Store/PredicateEvaluator.h"
#include "Platform/Store/SqliteStore.h"
#include "Platform/Store/StoreError.h"

#include <QHash>
#include <QMetaObject>

#include <algorithm>
#include <limits>
#include <utility>

struct ObjectContext::EntityState {
    // Live records in the store's order: saved rows by row, then inserts as they came.
    std::vector<std::unique_ptr<ManagedObject>> objects;
};

ObjectContext::ObjectContext(StoreModel model, std::unique_ptr<SqliteStore> store, QObject* parent)
    : QObject(parent)
    , m_model(std::move(model))
    , m_store(std::move(store)) {
    // Must run first: the code below indexes with the results of destination and inverse lookups
    // without testing them for a missing name.
    m_model.validate();
    // One slot per entity, at the same index as in the model. The slots must exist before loading,
    // because makeObject appends to them.
    for (qsizetype i = 0; i < m_model.entities.size(); ++i)
        m_entities.push_back(std::make_unique<EntityState>());
    m_changedObjects.resize(size_t(m_model.entities.size()));
    if (m_store)
        loadFromStore();
}

// Defined here because the header only forward declares EntityState and SqliteStore, and
// unique_ptr needs the complete types to destroy them.
ObjectContext::~ObjectContext() = default;

// The entity's list takes ownership and the caller gets a plain pointer. Each object has its own
// heap allocation, so that pointer survives growth of the list.
ManagedObject* ObjectContext::makeObject(int entityIndex) {
    const EntityDescription& entity = m_model.entities[entityIndex];
    std::unique_ptr<ManagedObject> object =
        entity.makeObject ? entity.makeObject() : std::unique_ptr<ManagedObject>(new ManagedObject);
    object->m_context = this;
    object->m_entityIndex = entityIndex;
    // Numbers only go up and are not reused, so comparing two IDs of one entity gives their order
    // in its list. narrow() sorts by this.
    object->m_objectID = m_nextObjectID++;
    object->m_values.resize(size_t(entity.attributes.size()));
    // Both link vectors get a slot for every relationship, so one relationship index works in
    // either. Which of the two slots is used depends on toMany.
    object->m_toOne.assign(size_t(entity.relationships.size()), nullptr);
    object->m_toMany.resize(size_t(entity.relationships.size()));
    ManagedObject* raw = object.get();
    m_entities[size_t(entityIndex)]->objects.push_back(std::move(object));
    return raw;
}

// Works in two passes, since a link may point to an entity or a row that comes later. Links are
// written directly rather than through setToOne or addToMany, so rows whose links agree load
// without becoming pending changes.
void ObjectContext::loadFromStore() {
    try {
        // Rows come in order, so a record is found by binary search on its row.
        std::vector<std::vector<std::pair<qint64, ManagedObject*>>> byRow(
            size_t(m_model.entities.size()));
        // Kept for the second pass: the first one moves only the values out of each row and leaves
        // its toOne row numbers in place.
        std::vector<std::vector<SqliteStore::Row>> rows;
        for (int e = 0; e < m_model.entities.size(); ++e) {
            rows.push_back(m_store->loadRows(e));
            byRow[size_t(e)].reserve(rows.back().size());
            for (SqliteStore::Row& row : rows.back()) {
                ManagedObject* object = makeObject(e);
                object->m_rowID = row.rowID;
                object->m_state = ManagedObject::State::Saved;
                object->m_values = std::move(row.values);
                byRow[size_t(e)].emplace_back(row.rowID, object);
            }
        }
        // Turns a stored row number into its object. Row 0 means no destination, and a number
        // without a loaded row also gives null, so such a link is left empty.
        const auto find = [&](const QString& entity, qint64 row) -> ManagedObject* {
            if (row == 0)
                return nullptr;
            const auto& rowsOf = byRow[size_t(m_model.entityIndex(entity))];
            const auto found = std::lower_bound(
                rowsOf.begin(), rowsOf.end(), row,
                [](const auto& entry, qint64 wanted) { return entry.first < wanted; });
            return found != rowsOf.end() && found->first == row ? found->second : nullptr;
        };
        for (int e = 0; e < m_model.entities.size(); ++e) {
            const EntityDescription& entity = m_model.entities[e];
            for (int r = 0; r < entity.relationships.size(); ++r) {
                const RelationshipDescription& rel = entity.relationships[r];
                if (!rel.toMany) {
                    // Counts rows in step with the objects. The nth object was made from the nth
                    // row, and nothing else has been added to the list yet.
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
                    // Each pair is read from the side that ownsLinks picks, and linkInverse fills
                    // in the other side. A pair with an end that was not loaded is skipped.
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
    // Looked up before anything is made, so an unknown name throws without using up an ID or
    // leaving a half-built record.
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

// Callers run this before touching the links of the record being edited, so the throw for a
// deleted record leaves the graph as it was.
void ObjectContext::noteChanged(ManagedObject* object) {
    if (object->isDeleted())
        throw StoreError("A deleted " + object->entityName() + " record cannot be changed.");
    // An inserted record is written whole by the next save, so it needs no update mark. For the
    // others the flag and the set must change together: save() reads the flag, hasChanges() the
    // set.
    if (!object->isInserted()) {
        object->m_updated = true;
        m_updated.insert(object);
    }
    postChange(object);
}

// Only reads, so a refused link changes nothing. Null passes, because it clears a to-one
// relationship.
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
    // Swapping lets one upward walk serve both directions. Say A is the parent of B and A is now
    // added to B's children: after the swap the question is whether A may have parent B. The walk
    // goes from B to A, meets A itself and throws.
    if (destination->entity().relationships[inverse].acyclic) {
        std::swap(object, destination);
        relationship = inverse;
    }
    if (object->entity().relationships[relationship].acyclic) {
        // Starts at the destination itself, so a record linked to itself is caught on the first
        // step. The walk reads m_toOne with one fixed index, so an acyclic relationship has to be
        // to-one and lead back to its own entity.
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
        // Example: child C has parent P1 and is added to P2's children. Here previous is P1, so C
        // leaves P1's children, P1 is marked changed, and C's parent becomes P2. If previous is
        // already the object, the pair is linked and nothing moves.
        ManagedObject* previous = destination->m_toOne[size_t(inverse)];
        if (previous && previous != object) {
            // The destination leaves its former partner, whose forward side must follow.
            const int back = previous->entity().relationshipIndex(rel.name);
            if (previous->entity().relationships[back].toMany)
                previous->m_toMany[size_t(back)].remove(destination);
            else
                previous->m_toOne[size_t(back)] = nullptr;
            // noteChanged throws for a deleted record, which at this point would leave the links
            // half updated.
            if (previous->m_state != ManagedObject::State::Deleted)
                noteChanged(previous);
        }
        destination->m_toOne[size_t(inverse)] = object;
    }
}

// Marks nothing as changed; the callers do that.
void ObjectContext::unlinkInverse(ManagedObject* object, int relationship,
                                  ManagedObject* destination) {
    const RelationshipDescription& rel = object->entity().relationships[relationship];
    const int inverse = destination->entity().relationshipIndex(rel.inverse);
    if (destination->entity().relationships[inverse].toMany)
        destination->m_toMany[size_t(inverse)].remove(object);
    else if (destination->m_toOne[size_t(inverse)] == object)
        destination->m_toOne[size_t(inverse)] = nullptr;
}

// Moving C from P1 to P2 takes C out of P1's set, points C at P2 and adds it to P2's set; all
// three records are marked changed.
void ObjectContext::setToOne(ManagedObject* object, int relationship, ManagedObject* destination) {
    checkDestination(object, relationship, destination);
    ManagedObject* previous = object->m_toOne[size_t(relationship)];
    // Setting the present value again makes no pending change and sends no signal.
    if (previous == destination)
        return;
    noteChanged(object);
    if (previous) {
        // The old partner is released before the new link is stored, so the record never stays
        // listed under two owners.
        unlinkInverse(object, relationship, previous);
        noteChanged(previous);
    }
    object->m_toOne[size_t(relationship)] = destination;
    if (destination) {
        linkInverse(object, relationship, destination);
        noteChanged(destination);
    }
}

// When the inverse is to-one, linkInverse also takes the destination away from its former owner,
// so adding can act as a move.
void ObjectContext::addToMany(ManagedObject* object, int relationship, ManagedObject* destination) {
    if (!destination)
        throw StoreError("A to-many relationship cannot hold nil.");
    checkDestination(object, relationship, destination);
    if (object->m_toMany[size_t(relationship)].contains(destination))
        return;
    noteChanged(object);
    object->m_toMany[size_t(relationship)].insert(destination);
    linkInverse(object, relationship, destination);
    // Cannot throw after the links have changed, since checkDestination has already refused a
    // deleted destination.
    noteChanged(destination);
}

void ObjectContext::removeToMany(ManagedObject* object, int relationship,
                                 ManagedObject* destination) {
    // Null and records that are not in the set are ignored. Members were checked when they were
    // linked, so no further check of the destination is needed.
    if (!destination || !object->m_toMany[size_t(relationship)].contains(destination))
        return;
    noteChanged(object);
    object->m_toMany[size_t(relationship)].remove(destination);
    unlinkInverse(object, relationship, destination);
    noteChanged(destination);
}

// Three passes: collect what the cascade reaches, cut the links of all those records, then move
// them out of the live lists. No record is marked Deleted until all links are cut.
void ObjectContext::deleteObject(ManagedObject* object) {
    if (!object || object->isDeleted())
        return;
    if (object->m_context != this)
        throw StoreError("The record belongs to another context.");
    // Everything the cascade reaches, found first without recursion, so any depth is fine.
    std::vector<ManagedObject*> doomed{object};
    QSet<ManagedObject*> seen{object};
    // Loops by index because push_back may reallocate the vector. If A cascades to B and C and
    // both cascade to D, seen lets D in once, and it also ends the loop on circular links.
    for (size_t i = 0; i < doomed.size(); ++i) {
        ManagedObject* current = doomed[i];
        const EntityDescription& entity = current->entity();
        for (int r = 0; r < entity.relationships.size(); ++r) {
            const RelationshipDescription& rel = entity.relationships[r];
            // With any other rule the link is simply cut in the next pass and the partner
            // survives.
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
                // Copied before clearing, as unlinkInverse may alter this record's own sets when
                // it is linked to itself.
                partners = current->m_toMany[size_t(r)].values();
                current->m_toMany[size_t(r)].clear();
            } else if (current->m_toOne[size_t(r)]) {
                partners.append(current->m_toOne[size_t(r)]);
                current->m_toOne[size_t(r)] = nullptr;
            }
            for (ManagedObject* partner : partners) {
                unlinkInverse(current, r, partner);
                // Only survivors are marked. Doomed partners get their own notification below, and
                // an update mark would be pointless for them.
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
        // Moved out before the erase, so the object outlives its place in the list and can still
        // be passed to listeners of objectsDidChange.
        m_graveyard.push_back(std::move(*found));
        objects.erase(found);
        // Asked before the state changes below, because the answer decides whether the next save
        // has a row to delete.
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
    // Keys are resolved to attribute indexes before the scan, so an unknown sort key throws even
    // when no record matches.
    std::vector<Key> keys;
    for (const SortDescriptor& sort : request.sortDescriptors) {
        const int attribute = entity.attributeIndex(sort.key);
        if (attribute < 0)
            throw StoreError("The entity " + entity.name + " has no attribute \"" + sort.key +
                             "\" to sort by.");
        keys.push_back({attribute, entity.attributes[attribute].type, sort.ascending});
    }

    // Both branches fill this in the store's order. The stable sorts below then keep that order
    // for equal keys, whichever branch ran.
    std::vector<ManagedObject*> matches;
    if (const auto candidates = request.predicate ? narrow(e, *request.predicate) : std::nullopt) {
        // Candidates exist only when there is a predicate, so the evaluator is set here.
        for (ManagedObject* object : *candidates) {
            if (evaluator->matches(*object))
                matches.push_back(object);
        }
    } else {
        for (const auto& object : m_entities[size_t(e)]->objects) {
            if (!evaluator || evaluator->matches(*object))
                matches.push_back(object.get());
        }
    }
    if (keys.size() == 1 && keys[0].type != AttributeType::String &&
        keys[0].type != AttributeType::UUID) {
        // One numeric key: sort on plain numbers rather than on the stored values.
        const Key key = keys[0];
        std::vector<std::pair<qint64, ManagedObject*>> keyed;
        keyed.reserve(matches.size());
        for (ManagedObject* object : matches) {
            const QVariant& value = object->valueAt(key.attribute);
            // The smallest number puts nil first when ascending and last when descending.
            qint64 number = std::numeric_limits<qint64>::min(); // nil first
            // A date is read in place without conversion, so a valid value of a Date attribute
            // must hold exactly a QDateTime.
            if (value.isValid())
                number = key.type == AttributeType::Date
                             ? static_cast<const QDateTime*>(value.constData())->toMSecsSinceEpoch()
                             : value.toLongLong();
            keyed.emplace_back(number, object);
        }
        // Descending flips the comparison instead of reversing the result, so ties keep their
        // order: a=3, b=1, c=3 gives a, c, b.
        std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& left, const auto& right) {
            return key.ascending ? left.first < right.first : left.first > right.first;
        });
        for (size_t i = 0; i < keyed.size(); ++i)
            matches[i] = keyed[i].second;
    } else if (!keys.empty()) {
        const auto compare = [](const QVariant& a, const QVariant& b, AttributeType type) -> int {
            // Nil against a value gives 0 - 1 = -1, and two nils give 0, so the next key decides.
            if (!a.isValid() || !b.isValid())
                return int(a.isValid()) - int(b.isValid()); // nil first
            switch (type) {
            case AttributeType::String:
                // Compares character codes, with case and without locale rules: "B" (66) sorts
                // before "a" (97).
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
                             // The first key that differs decides. When all are equal the result
                             // must be false, as a sort needs a strict order.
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

// For a comparison through a relationship ("folder.id == %@", "ANY tags.id == %@"), the records
// that can match are those the matching destinations point back to through the inverse: far
// fewer than the whole entity. Returns them in the store's order, or nothing when the predicate
// gives no such shortcut. The caller still checks every candidate against the full predicate.
std::optional<std::vector<ManagedObject*>> ObjectContext::narrow(int entityIndex,
                                                                 const Predicate& predicate) const {
    // A match must meet every part, so the candidates of any one part are enough and the shortest
    // list wins: with lists of 40 and 3, only 3 records are checked. An empty list is a real
    // answer, unlike no list, which means a full scan.
    if (predicate.kind() == Predicate::Kind::And) {
        std::optional<std::vector<ManagedObject*>> best;
        for (const Predicate& sub : predicate.subpredicates()) {
            auto candidates = narrow(entityIndex, sub);
            if (candidates && (!best || candidates->size() < best->size()))
                best = std::move(candidates);
        }
        return best;
    }
    const QStringList& path = predicate.keyPath();
    if (path.size() < 2 || !predicate.value().isValid())
        return std::nullopt; // nil is met by records without a destination: no shortcut
    const EntityDescription& entity = m_model.entities[entityIndex];
    const int relationship = entity.relationshipIndex(path.first());
    if (relationship < 0)
        return std::nullopt;
    const RelationshipDescription& rel = entity.relationships[relationship];
    const int destination = m_model.entityIndex(rel.destination);
    const EntityDescription& target = m_model.entities[destination];
    const int inverse = target.relationshipIndex(rel.inverse);

    // The rest of the path, asked of the destination entity.
    bool restCrossesToMany = false;
    // ANY may have belonged to the step that is now dropped, so it is worked out again. "ANY
    // tags.id" leaves "id", which crosses no to-many relationship, so the flag is false. The walk
    // stops at the first part that is not a relationship.
    int walk = destination;
    for (qsizetype i = 1; i < path.size(); ++i) {
        const EntityDescription& step = m_model.entities[walk];
        const int next = step.relationshipIndex(path[i]);
        if (next < 0)
            break;
        restCrossesToMany = restCrossesToMany || step.relationships[next].toMany;
        walk = m_model.entityIndex(step.relationships[next].destination);
    }
    const Predicate rest =
        Predicate::comparison(path.mid(1), predicate.op(), predicate.value(), restCrossesToMany);
    // This fetch may narrow again, but its path is one part shorter each time, so the recursion
    // ends.
    const QList<ManagedObject*> reached = fetch(FetchRequest{rel.destination, rest, {}});

    // Needed because one record can be reached from several destinations, for example through two
    // matching tags.
    QSet<ManagedObject*> seen;
    std::vector<ManagedObject*> candidates;
    for (const ManagedObject* back : reached) {
        const auto add = [&](ManagedObject* object) {
            if (!seen.contains(object)) {
                seen.insert(object);
                candidates.push_back(object);
            }
        };
        if (target.relationships[inverse].toMany) {
            for (ManagedObject* object : back->m_toMany[size_t(inverse)])
                add(object);
        } else if (back->m_toOne[size_t(inverse)]) {
            add(back->m_toOne[size_t(inverse)]);
        }
    }
    // Objects are numbered in the store's order: loaded rows first, then inserts.
    std::sort(candidates.begin(), candidates.end(),
              [](const ManagedObject* a, const ManagedObject* b) {
                  return a->objectID() < b->objectID();
              });
    return candidates;
}

// A record inserted and deleted before a save leaves nothing here by itself. Setting a link and
// then setting it back still counts, since old and new values are not compared.
bool ObjectContext::hasChanges() const {
    return !m_inserted.isEmpty() || !m_updated.isEmpty() || !m_deleted.isEmpty();
}

void ObjectContext::save() {
    if (!hasChanges())
        return;
    // In the store's order, so rows come out in the order records were made.
    QList<ManagedObject*> inserted;
    QList<ManagedObject*> updated;
    // The pending sets have no order, so the live lists are walked instead.
    for (const auto& state : m_entities) {
        for (const auto& object : state->objects) {
            if (object->isInserted())
                inserted.append(object.get());
            else if (object->m_updated)
                updated.append(object.get());
        }
    }
    const QList<ManagedObject*> deleted = m_deleted.values();
    // If this throws, the states and pending sets below are untouched and the next save tries the
    // same changes. Without a store the changes just count as saved.
    if (m_store)
        m_store->save(inserted, updated, deleted);
    // From here on an edit to these records counts as an update rather than part of an insert.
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
    // Added before the early return, so later edits join the batch already on its way: a hundred
    // edits in one event queue a single call.
    m_changedObjects[size_t(object->m_entityIndex)].insert(object);
    if (m_changePosted)
        return;
    m_changePosted = true;
    // Delivery needs a running event loop. Qt drops the queued call if the context is destroyed
    // first.
    QMetaObject::invokeMethod(this, &ObjectContext::sendChanges, Qt::QueuedConnection);
}

void ObjectContext::sendChanges() {
    // Reset before any signal, so an edit made by a listener can queue another round.
    m_changePosted = false;
    for (size_t e = 0; e < m_changedObjects.size(); ++e) {
        if (m_changedObjects[e].isEmpty())
            continue;
        // Emptied before the emit, so a listener's edits go into a fresh set and not the one it
        // was handed. During entity 0's signal, an edit to entity 2 still goes out in this loop,
        // while one to entity 0 waits for the next call.
        const QSet<ManagedObject*> changed = std::exchange(m_changedObjects[e], {});
        emit objectsDidChange(m_model.entities[qsizetype(e)].name, changed);
    }
}
