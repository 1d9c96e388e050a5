/*
 * Declares the data model in code, opens the store with it and offers edits that save at once. The
 * constructor loads the store before any record can be touched. The creating methods insert into
 * the view context, fill in the attributes and then save, so a returned pointer stands for a
 * record already written. A failed save leaves these methods as a StoreError, which
 * saveReportingFailure turns into false.
 */
#include "Services/Storage/PersistenceController.h"

#include "Models/CaptureItem.h"
#include "Platform/Console.h"
#include "Platform/Store/ObjectContext.h"
#include "Platform/Store/StoreError.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"

#include <QDateTime>
#include <QUuid>

#include <cstdio>
#include <cstdlib>

namespace {

QString plainPath(const QUrl& url) {
    return url.isLocalFile() ? url.toLocalFile() : url.toString();
}

} // namespace

PersistenceController& PersistenceController::shared() {
    // Held by pointer so that no destructor is registered to run at exit, when other statics may
    // already be gone.
    static auto* instance = new PersistenceController(false);
    return *instance;
}

PersistenceController::PersistenceController(bool inMemory)
    : m_container("LumeranModel", createModel(),
                  inMemory ? QStringLiteral(":memory:") : AppPaths::storeFile()) {
    // Only StoreError is handled here; another exception type would leave the constructor.
    try {
        m_container.loadPersistentStores();
    } catch (const StoreError& error) {
        Console::warn("Core Data failed to load: " + error.description());
        // No unwinding, no exit handlers and no core dump: nothing may touch the store now.
        std::fflush(nullptr);
        // _Exit does not flush stdio, hence the flush of all output streams just before it;
        // buffered output would otherwise be lost.
        std::_Exit(1);
    }
}

// Static because it runs while m_container is being initialised, before the object is complete.
// Each relationship gives its target, whether it is to-many, its delete rule and the name of its
// inverse. Both ends have to name each other, as folder and captures do, so a renamed relationship
// must be changed on both sides and in the accessor classes.
StoreModel PersistenceController::createModel() {
    using A = AttributeType;
    EntityDescription capture{CDCapture::Entity,
                              {{"id", A::UUID, {}},
                               {"title", A::String, QString("")},
                               {"createdAt", A::Date, {}},
                               {"fileURL", A::String, {}},
                               {"thumbnailURL", A::String, {}, true},
                               {"type", A::String, QString("screenshot")},
                               {"width", A::Int32, qint32(0)},
                               {"height", A::Int32, qint32(0)},
                               {"isFavorite", A::Boolean, false}},
                              {{"folder", CDFolder::Entity, false, DeleteRule::Nullify, "captures"},
                               {"tags", CDTag::Entity, true, DeleteRule::Nullify, "captures"}},
                              [] { return std::unique_ptr<ManagedObject>(new CDCapture); }};
    // Deletion travels down the tree only: Cascade on childFolders takes subfolders along, while
    // Nullify on parentFolder and captures merely clears the link. With Cascade on parentFolder,
    // deleting a subfolder would take its parent too.
    EntityDescription folder{
        CDFolder::Entity,
        {{"id", A::UUID, {}}, {"name", A::String, QString("")}, {"createdAt", A::Date, {}}},
        {{"captures", CDCapture::Entity, true, DeleteRule::Nullify, "folder"},
         {"parentFolder", CDFolder::Entity, false, DeleteRule::Nullify, "childFolders", true},
         {"childFolders", CDFolder::Entity, true, DeleteRule::Cascade, "parentFolder"}},
        [] { return std::unique_ptr<ManagedObject>(new CDFolder); }};
    // Tags and captures are to-many at both ends, so a capture can carry several tags and deleting
    // a tag leaves its captures in place.
    EntityDescription tag{CDTag::Entity,
                          {{"id", A::UUID, {}},
                           {"name", A::String, QString("")},
                           {"color", A::String, QString("blue")}},
                          {{"captures", CDCapture::Entity, true, DeleteRule::Nullify, "tags"}},
                          [] { return std::unique_ptr<ManagedObject>(new CDTag); }};
    return StoreModel{{capture, folder, tag}};
}

CDFolder* PersistenceController::createFolder(const QString& name, CDFolder* parent) {
    auto* folder = viewContext()->insert<CDFolder>(CDFolder::Entity);
    folder->setId(QUuid::createUuid());
    folder->setName(name);
    folder->setCreatedAt(QDateTime::currentDateTime());
    // A folder just inserted has no descendants, so the parent cannot be one of them. Linking
    // before the save stores the folder and its place in the tree together.
    folder->setParentFolder(parent);
    viewContext()->save();
    return folder;
}

CDTag* PersistenceController::createTag(const QString& name, const QString& color) {
    auto* tag = viewContext()->insert<CDTag>(CDTag::Entity);
    tag->setId(QUuid::createUuid());
    tag->setName(name);
    tag->setColor(color);
    viewContext()->save();
    return tag;
}

void PersistenceController::deleteFolder(CDFolder* folder) {
    // No walk over the subfolders is needed, because the model's Cascade rule covers them.
    viewContext()->deleteObject(folder);
    viewContext()->save();
}

void PersistenceController::deleteTag(CDTag* tag) {
    viewContext()->deleteObject(tag);
    viewContext()->save();
}

void PersistenceController::save() {
    // The create and delete methods skip this test, since they have just made a change.
    if (viewContext()->hasChanges())
        viewContext()->save();
}

bool PersistenceController::saveReportingFailure() {
    try {
        save();
        // Also reached when there was nothing to save, so true means that no changes are left
        // unsaved because of an error.
        return true;
    } catch (const StoreError& error) {
        Console::warn("Failed to save changes: " + error.description());
        return false;
    }
}

CDCapture* PersistenceController::addCapture(const CaptureItem& item) {
    // Guards the assignments to setWidth and setHeight below: a wider type in CaptureItem would be
    // narrowed silently.
    static_assert(sizeof(item.width) <= sizeof(qint32) && sizeof(item.height) <= sizeof(qint32),
                  "a capture's size must fit the store's 32-bit attributes");
    auto* capture = viewContext()->insert<CDCapture>(CDCapture::Entity);
    // The record gets its own UUID and item.id is not stored, so the record cannot be found by the
    // item's id.
    capture->setId(QUuid::createUuid());
    capture->setTitle(item.title);
    // An invalid date is stored as nil, so readers have one form of missing date to test for.
    capture->setCreatedAt(item.createdAt.isValid() ? std::optional(item.createdAt) : std::nullopt);
    capture->setType(CaptureTypes::rawValue(item.type));
    capture->setWidth(item.width);
    capture->setHeight(item.height);
    capture->setFileURL(plainPath(item.fileURL));
    capture->setThumbnailURL(item.thumbnailURL ? std::optional(plainPath(*item.thumbnailURL))
                                               : std::nullopt);
    viewContext()->save();
    return capture;
}
