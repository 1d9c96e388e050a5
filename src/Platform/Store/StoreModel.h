#pragma once

#include <QList>
#include <QString>
#include <QVariant>

#include <functional>
#include <memory>

class ManagedObject;

// The store's model, described in code: entities with attributes and relationships.
// A value that is not valid (`QVariant()`) stands for "nil" everywhere in the store.

enum class AttributeType { String, UUID, Date, Int32, Boolean };

struct AttributeDescription {
    QString name;
    AttributeType type = AttributeType::String;
    QVariant defaultValue; // what a new record reads; invalid means nil
    bool optional = true;
};

enum class DeleteRule { Nullify, Cascade };

struct RelationshipDescription {
    QString name;
    QString destination; // entity name
    bool toMany = false;
    DeleteRule deleteRule = DeleteRule::Nullify;
    QString inverse; // relationship name on the destination
    // For a to-one relationship into its own entity (a parent link): refuse a value that
    // would make the record its own ancestor.
    bool acyclic = false;
};

struct EntityDescription {
    QString name;
    QList<AttributeDescription> attributes;
    QList<RelationshipDescription> relationships;
    // Makes the record object for this entity; a plain ManagedObject when empty.
    std::function<std::unique_ptr<ManagedObject>()> makeObject;

    int attributeIndex(const QString& attribute) const;
    int relationshipIndex(const QString& relationship) const;
};

struct StoreModel {
    QList<EntityDescription> entities;

    int entityIndex(const QString& entity) const;

    // Throws StoreError when a relationship names a missing entity or an inverse that does
    // not point back.
    void validate() const;
};
