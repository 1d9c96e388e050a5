/*
 * Finds parts of the store model by name and checks that its relationships fit together. The
 * lookups are linear, case-sensitive scans that give the first match or -1, and validate() relies
 * on that -1 to notice names that lead nowhere.
 */
#include "Platform/Store/StoreModel.h"

#include "Platform/Store/StoreError.h"

int EntityDescription::attributeIndex(const QString& attribute) const {
    for (int i = 0; i < attributes.size(); ++i) {
        if (attributes[i].name == attribute)
            return i;
    }
    return -1;
}

int EntityDescription::relationshipIndex(const QString& relationship) const {
    for (int i = 0; i < relationships.size(); ++i) {
        if (relationships[i].name == relationship)
            return i;
    }
    return -1;
}

int StoreModel::entityIndex(const QString& entity) const {
    for (int i = 0; i < entities.size(); ++i) {
        if (entities[i].name == entity)
            return i;
    }
    return -1;
}

void StoreModel::validate() const {
    for (const EntityDescription& entity : entities) {
        for (const RelationshipDescription& relationship : entity.relationships) {
            const QString where = entity.name + "." + relationship.name;
            const int destination = entityIndex(relationship.destination);
            if (destination < 0)
                throw StoreError("The relationship " + where + " points to the unknown entity " +
                                 relationship.destination + ".");
            const EntityDescription& target = entities[destination];
            const int inverse = target.relationshipIndex(relationship.inverse);
            // Both sides must agree: if A.items names owner on B as its inverse, B.owner must name
            // items and point to A. The inverse < 0 test stands first because the other two index
            // with it.
            if (inverse < 0 || target.relationships[inverse].inverse != relationship.name ||
                target.relationships[inverse].destination != entity.name)
                throw StoreError("The relationship " + where + " has no matching inverse.");
            // Walking up a chain of ancestors needs a single parent of the record's own entity, so
            // the flag is refused on other relationships.
            if (relationship.acyclic &&
                (relationship.toMany || relationship.destination != entity.name))
                throw StoreError("Only a to-one relationship into its own entity can be acyclic: " +
                                 where + ".");
        }
    }
}
