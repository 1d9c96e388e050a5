/*
 * Gives typed access to one tag record held by name in ManagedObject. The strings and types must
 * agree with the tag entity in PersistenceController::createModel.
 */
#pragma once

#include "Platform/Store/ManagedObject.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class CDCapture;

// A stored tag; `color` holds a lower-case colour name ("blue" unless set).
class CDTag : public ManagedObject {
public:
    static constexpr const char* Entity = "CDTag";

    std::optional<QUuid> id() const { return uuidValue("id"); }
    void setId(const std::optional<QUuid>& id) { setValue("id", optionalValue(id)); }
    std::optional<QString> name() const { return stringValue("name"); }
    void setName(const std::optional<QString>& name) { setValue("name", optionalValue(name)); }
    std::optional<QString> color() const { return stringValue("color"); }
    // The text is passed on without checking or lower-casing, so the caller must supply it in the
    // expected form.
    void setColor(const std::optional<QString>& color) { setValue("color", optionalValue(color)); }

    QSet<CDCapture*> captures() const;
    void addCapture(CDCapture* capture);
    void removeCapture(CDCapture* capture);

private:
    // Lets the factory in createModel reach the private constructor.
    friend class PersistenceController;
    CDTag() = default;
};
