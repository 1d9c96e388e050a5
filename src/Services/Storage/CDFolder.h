#pragma once

#include "Platform/Store/ManagedObject.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

class CDCapture;

// A stored folder of captures. A folder without `parentFolder` is a top-level folder;
// deleting a folder deletes its `childFolders` to any depth and leaves its captures unfiled.
class CDFolder : public ManagedObject {
public:
    static constexpr const char* Entity = "CDFolder";

    std::optional<QUuid> id() const { return uuidValue("id"); }
    void setId(const std::optional<QUuid>& id) { setValue("id", optionalValue(id)); }
    std::optional<QString> name() const { return stringValue("name"); }
    void setName(const std::optional<QString>& name) { setValue("name", optionalValue(name)); }
    std::optional<QDateTime> createdAt() const { return dateValue("createdAt"); }
    void setCreatedAt(const std::optional<QDateTime>& date) {
        setValue("createdAt", optionalValue(date));
    }

    QSet<CDCapture*> captures() const;
    void addCapture(CDCapture* capture);
    void removeCapture(CDCapture* capture);

    CDFolder* parentFolder() const;
    // Throws StoreError for the folder itself or one of its descendants.
    void setParentFolder(CDFolder* parent);
    QSet<CDFolder*> childFolders() const;

private:
    friend class PersistenceController;
    CDFolder() = default;
};
