/*
 * Gives records access by name to values held in vectors by index. A name is first looked up in
 * the entity's description, which throws if it is unknown, and the index then selects the slot.
 * Attribute writes are checked and stored here and then reported to the context, while
 * relationship writes are passed to the context, since they also touch the other record.
 */
#include "Platform/Store/ManagedObject.h"

#include "Platform/Store/ObjectContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Store/TextFolding.h"

#include <limits>

namespace {

int attributeOrThrow(const EntityDescription& entity, const QString& name) {
    const int index = entity.attributeIndex(name);
    if (index < 0)
        throw StoreError("The entity " + entity.name + " has no attribute \"" + name + "\".");
    return index;
}

// A relationship of the other kind is refused too, because the index is used on m_toOne or
// m_toMany depending on `toMany`.
int relationshipOrThrow(const EntityDescription& entity, const QString& name, bool toMany) {
    const int index = entity.relationshipIndex(name);
    if (index < 0 || entity.relationships[index].toMany != toMany)
        throw StoreError("The entity " + entity.name + " has no " +
                         (toMany ? "to-many" : "to-one") + " relationship \"" + name + "\".");
    return index;
}

// Compares the exact type and converts nothing, so the string "5" does not fit Int32. Nil fits
// every type.
bool fitsType(const QVariant& value, AttributeType type) {
    if (!value.isValid())
        return true;
    const int id = value.typeId();
    switch (type) {
    case AttributeType::String:
        return id == QMetaType::QString;
    case AttributeType::UUID:
        return id == QMetaType::QUuid;
    case AttributeType::Date:
        return id == QMetaType::QDateTime;
    case AttributeType::Int32:
        if (id == QMetaType::Int)
            return true;
        // Handled apart because values above the signed 64-bit range would wrap in toLongLong: the
        // largest one would turn into -1 and pass the range check.
        if (id == QMetaType::ULongLong)
            return value.toULongLong() <= quint64(std::numeric_limits<qint32>::max());
        // An unsigned 3000000000 is refused here, being above 2147483647.
        if (id == QMetaType::LongLong || id == QMetaType::UInt) {
            const qlonglong number = value.toLongLong();
            return number >= std::numeric_limits<qint32>::min() &&
                   number <= std::numeric_limits<qint32>::max();
        }
        return false;
    case AttributeType::Boolean:
        return id == QMetaType::Bool;
    }
    return false;
}

} // namespace

ManagedObject::~ManagedObject() = default;

// Needs the context and the entity index to be filled in; a newly constructed object has neither.
const EntityDescription& ManagedObject::entity() const {
    return m_context->model().entities[m_entityIndex];
}

QString ManagedObject::entityName() const {
    return entity().name;
}

QVariant ManagedObject::value(const QString& attribute) const {
    return valueAt(attributeOrThrow(entity(), attribute));
}

// Everything that can be refused is checked before the first write, so a throw leaves the record
// unchanged.
void ManagedObject::setValue(const QString& attribute, const QVariant& value) {
    const EntityDescription& description = entity();
    const int index = attributeOrThrow(description, attribute);
    const AttributeType type = description.attributes[index].type;
    if (!fitsType(value, type))
        throw StoreError("The value " + value.toString() + " (" +
                         QString::fromUtf8(value.metaType().name()) + ") does not fit " +
                         description.name + "." + attribute + ".");
    QVariant stored = value;
    // Integers of any accepted width are stored as qint32, so a 64-bit 5 and a plain 5 end up
    // alike. Nil is left out, as the conversion would make it 0.
    if (type == AttributeType::Int32 && value.isValid())
        stored = QVariant(qint32(value.toLongLong()));
    m_values[size_t(index)] = stored;
    // Drops only this attribute's folded text, which would otherwise go on matching the old value
    // in searches. The cache is empty until foldedAt is first used.
    if (!m_folded.empty())
        m_folded[size_t(index)].reset();
    // Comes after the store, and also when the new value equals the old one.
    m_context->noteChanged(this);
}

ManagedObject* ManagedObject::object(const QString& relationship) const {
    return m_toOne[size_t(relationshipOrThrow(entity(), relationship, false))];
}

void ManagedObject::setObject(const QString& relationship, ManagedObject* destination) {
    m_context->setToOne(this, relationshipOrThrow(entity(), relationship, false), destination);
}

// Returns a copy of the set, so the caller can add or remove objects while looping over it.
QSet<ManagedObject*> ManagedObject::objects(const QString& relationship) const {
    return m_toMany[size_t(relationshipOrThrow(entity(), relationship, true))];
}

void ManagedObject::addObject(const QString& relationship, ManagedObject* destination) {
    m_context->addToMany(this, relationshipOrThrow(entity(), relationship, true), destination);
}

void ManagedObject::removeObject(const QString& relationship, ManagedObject* destination) {
    m_context->removeToMany(this, relationshipOrThrow(entity(), relationship, true), destination);
}

std::optional<QString> ManagedObject::stringValue(const QString& attribute) const {
    const QVariant stored = value(attribute);
    return stored.isValid() ? std::optional<QString>(stored.toString()) : std::nullopt;
}

std::optional<QUuid> ManagedObject::uuidValue(const QString& attribute) const {
    const QVariant stored = value(attribute);
    return stored.isValid() ? std::optional<QUuid>(stored.toUuid()) : std::nullopt;
}

std::optional<QDateTime> ManagedObject::dateValue(const QString& attribute) const {
    const QVariant stored = value(attribute);
    return stored.isValid() ? std::optional<QDateTime>(stored.toDateTime()) : std::nullopt;
}

// Nil reads as 0 here, so a caller who must tell them apart has to use value().
qint32 ManagedObject::int32Value(const QString& attribute) const {
    return qint32(value(attribute).toLongLong());
}

bool ManagedObject::boolValue(const QString& attribute) const {
    return value(attribute).toBool();
}

// Folds on first use and keeps the result until setValue resets it. The reference is therefore
// good only until the attribute is next written. Nil is folded as empty text.
const QString& ManagedObject::foldedAt(int index) const {
    if (m_folded.empty())
        m_folded.resize(m_values.size());
    std::optional<QString>& cached = m_folded[size_t(index)];
    if (!cached)
        cached = TextFolding::fold(valueAt(index).toString());
    return *cached;
}
