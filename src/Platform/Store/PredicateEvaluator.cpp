/*
 * Compiles a predicate against one entity of the model and then tests records with the result. The
 * constructor runs compile(), which walks key paths through the model, turns names into indices
 * and prepares the comparison values, so a bad predicate fails at construction and not during
 * matching. matches() starts at the root node: an AND node asks its children, while a comparison
 * follows its relationship steps from record to record in matchFrom() and ends either in
 * matchEnd() or at the identity of the last record. The compiled indices hold only for the model
 * and entity given at construction.
 */
#include "Platform/Store/PredicateEvaluator.h"

#include "Platform/Store/ManagedObject.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/StoreModel.h"
#include "Platform/Store/TextFolding.h"

#include <QDateTime>
#include <QUuid>

// One hop along a key path. The index counts within the entity reached so far and is also the slot
// in the record's m_toOne or m_toMany, with toMany choosing between the two.
struct Step {
    int relationship = -1;
    bool toMany = false;
};

// One node of the compiled tree; an AND node uses only kind and children. For a path like
// owner.name, steps holds the hop to owner and attribute is the index of name in the owner's
// entity. For owner == nil, steps holds the same hop, endsInRelationship is set and attribute
// stays -1.
struct PredicateEvaluator::Node {
    Predicate::Kind kind = Predicate::Kind::Comparison;
    std::vector<Node> children; // AND
    // Comparison: relationship steps, then either an attribute or (endsInRelationship) the
    // last relationship itself compared with an object or nil.
    std::vector<Step> steps;
    int attribute = -1;
    AttributeType type = AttributeType::String;
    bool endsInRelationship = false;
    Predicate::Operator op = Predicate::Operator::Equal;
    QVariant value; // prepared: folded text for CONTAINS[cd], typed for ==; invalid is nil
    // Not owned and compared by address only; null stands for nil.
    const ManagedObject* object = nullptr;

    bool match(const ManagedObject& record) const;
    bool matchFrom(const ManagedObject* record, size_t step) const;
    bool matchEnd(const ManagedObject& record) const;
};

namespace {

QString describe(const Predicate& predicate) {
    return predicate.keyPath().join('.');
}

// Checks the argument once against the attribute's type, because sameValue() later reads the
// variant's storage without checking. There is no loose conversion: the text "5" is refused for an
// Int32 attribute, and the number 1 for a Boolean.
QVariant prepareValue(const QVariant& argument, AttributeType type, const QString& key) {
    if (!argument.isValid())
        return {};
    const auto wrongType = [&](const char* expected) {
        return StoreError("The value for \"" + key + "\" must be " + expected + ", not " +
                          QString::fromUtf8(argument.metaType().name()) + ".");
    };
    const int id = argument.typeId();
    switch (type) {
    case AttributeType::String:
        if (id != QMetaType::QString)
            throw wrongType("text");
        return argument;
    case AttributeType::UUID:
        if (id == QMetaType::QUuid)
            return argument;
        // Text that parses as a UUID is turned into a QUuid here, since the later comparison casts
        // to QUuid. Unparsable text gives a null QUuid and falls through to the error.
        if (id == QMetaType::QString) {
            const QUuid uuid(argument.toString());
            if (!uuid.isNull())
                return QVariant::fromValue(uuid);
        }
        throw wrongType("a UUID");
    case AttributeType::Date:
        if (id != QMetaType::QDateTime)
            throw wrongType("a date");
        return argument;
    case AttributeType::Int32:
        if (id == QMetaType::Int || id == QMetaType::LongLong || id == QMetaType::UInt ||
            id == QMetaType::ULongLong)
            return argument.toLongLong();
        throw wrongType("an integer");
    case AttributeType::Boolean:
        if (id == QMetaType::Bool)
            return argument;
        throw wrongType("YES or NO");
    }
    return {};
}

bool sameValue(const QVariant& stored, const QVariant& wanted, AttributeType type) {
    // If either side is nil, they are equal only when both are.
    if (!wanted.isValid() || !stored.isValid())
        return wanted.isValid() == stored.isValid();
    switch (type) {
    case AttributeType::String:
        // The casts avoid a copy per comparison, but they need both variants to hold exactly this
        // type. prepareValue() guarantees it for the wanted side; the stored side must hold it
        // too.
        return *static_cast<const QString*>(stored.constData()) ==
               *static_cast<const QString*>(wanted.constData());
    case AttributeType::UUID:
        return *static_cast<const QUuid*>(stored.constData()) ==
               *static_cast<const QUuid*>(wanted.constData());
    case AttributeType::Date:
        // QDateTime compares moments, so 12:00 UTC equals 14:00 at UTC+2.
        return stored.toDateTime() == wanted.toDateTime();
    case AttributeType::Int32:
        return stored.toLongLong() == wanted.toLongLong();
    case AttributeType::Boolean:
        return stored.toBool() == wanted.toBool();
    }
    return false;
}

PredicateEvaluator::Node compile(const StoreModel& model, int entityIndex,
                                 const Predicate& predicate) {
    PredicateEvaluator::Node node;
    node.kind = predicate.kind();
    if (predicate.kind() == Predicate::Kind::And) {
        // Subpredicates start from the same entity, because the terms of an AND are tested on the
        // same record.
        for (const Predicate& sub : predicate.subpredicates())
            node.children.push_back(compile(model, entityIndex, sub));
        return node;
    }
    node.op = predicate.op();
    const QStringList& path = predicate.keyPath();
    const QString key = describe(predicate);
    int entity = entityIndex;
    bool crossedToMany = false;
    // Each name is looked up in the entity reached so far, attributes before relationships. A
    // relationship moves on to its destination entity, where the next name is looked up.
    for (qsizetype i = 0; i < path.size(); ++i) {
        const EntityDescription& description = model.entities[entity];
        const bool last = i == path.size() - 1;
        const int attribute = description.attributeIndex(path[i]);
        if (attribute >= 0) {
            if (!last)
                throw StoreError("The key path \"" + key + "\" goes on past the attribute \"" +
                                 path[i] + "\".");
            node.attribute = attribute;
            node.type = description.attributes[attribute].type;
            break;
        }
        const int relationship = description.relationshipIndex(path[i]);
        if (relationship < 0)
            throw StoreError("The entity " + description.name + " has no key \"" + path[i] +
                             "\" (in \"" + key + "\").");
        const RelationshipDescription& rel = description.relationships[relationship];
        node.steps.push_back({relationship, rel.toMany});
        crossedToMany = crossedToMany || rel.toMany;
        entity = model.entityIndex(rel.destination);
        if (last) {
            // The check after the loop would refuse this path as well; testing here gives the more
            // exact message.
            if (rel.toMany && !predicate.any())
                throw StoreError("A to-many relationship cannot be compared directly: \"" + key +
                                 "\".");
            node.endsInRelationship = true;
        }
    }
    // ANY and a to-many step must come together: a path through a to-many relationship fails
    // without ANY, and ANY fails on a path made of to-one steps only.
    if (crossedToMany != predicate.any())
        throw StoreError(predicate.any()
                             ? "ANY needs a to-many relationship in \"" + key + "\"."
                             : "Use ANY to compare through the to-many relationship in \"" + key +
                                   "\".");

    if (node.endsInRelationship) {
        if (node.op != Predicate::Operator::Equal)
            throw StoreError("A relationship can only be compared with ==: \"" + key + "\".");
        // An invalid value leaves object null, and so does a null record pointer, so both mean
        // nil.
        if (predicate.value().isValid()) {
            if (!predicate.value().canConvert<ManagedObject*>())
                throw StoreError("The value for \"" + key + "\" must be a record or nil.");
            node.object = predicate.value().value<ManagedObject*>();
        }
        return node;
    }
    if (node.op == Predicate::Operator::ContainsFolded) {
        if (node.type != AttributeType::String)
            throw StoreError("CONTAINS[cd] needs a text attribute: \"" + key + "\".");
        // The needle is folded once here instead of once per record. A nil needle stays invalid,
        // which matchEnd() treats as no match.
        const QVariant prepared = prepareValue(predicate.value(), node.type, key);
        node.value =
            prepared.isValid() ? QVariant(TextFolding::fold(prepared.toString())) : QVariant();
    } else {
        node.value = prepareValue(predicate.value(), node.type, key);
    }
    return node;
}

} // namespace

bool PredicateEvaluator::Node::match(const ManagedObject& record) const {
    if (kind == Predicate::Kind::And) {
        // Stops at the first child that fails; an AND without children matches.
        for (const Node& child : children) {
            if (!child.match(record))
                return false;
        }
        return true;
    }
    return matchFrom(&record, 0);
}

// Follows the hops recursively, step being the next one to take. For a path of two to-one hops and
// an attribute it is called with 0, 1 and 2, and at 2 the attribute is compared.
bool PredicateEvaluator::Node::matchFrom(const ManagedObject* record, size_t step) const {
    // A nil to-one on the way, or at the end, makes the compared value nil.
    if (record == nullptr)
        return endsInRelationship ? object == nullptr
                                  : op == Predicate::Operator::Equal && !value.isValid();
    if (step == steps.size())
        return endsInRelationship ? record == object : matchEnd(*record);
    const Step& s = steps[step];
    if (s.toMany) {
        // One matching member is enough, and the rest of the path is tried on each until then. An
        // empty to-many therefore matches nothing, not even a comparison with nil.
        for (ManagedObject* member : record->m_toMany[static_cast<size_t>(s.relationship)]) {
            if (matchFrom(member, step + 1))
                return true;
        }
        return false;
    }
    // The pointer may be null; the next call handles that before it uses the record.
    return matchFrom(record->m_toOne[static_cast<size_t>(s.relationship)], step + 1);
}

bool PredicateEvaluator::Node::matchEnd(const ManagedObject& record) const {
    const QVariant& stored = record.valueAt(attribute);
    if (op == Predicate::Operator::ContainsFolded) {
        if (!stored.isValid() || !value.isValid())
            return false;
        const QString& needle = *static_cast<const QString*>(value.constData());
        // An empty needle would be found in any text, so it is ruled out first.
        return !needle.isEmpty() && record.foldedAt(attribute).contains(needle);
    }
    return sameValue(stored, value, type);
}

PredicateEvaluator::PredicateEvaluator(const StoreModel& model, int entityIndex,
                                       const Predicate& predicate)
    : m_root(std::make_unique<Node>(compile(model, entityIndex, predicate))) {}

// Defined here because unique_ptr needs the complete Node type to delete it.
PredicateEvaluator::~PredicateEvaluator() = default;
PredicateEvaluator::PredicateEvaluator(PredicateEvaluator&&) noexcept = default;

bool PredicateEvaluator::matches(const ManagedObject& object) const {
    return m_root->match(object);
}
