#pragma once

#include "Platform/Store/PersistentContainer.h"

#include <QString>

struct CaptureItem;
class CDCapture;
class CDFolder;
class CDTag;
class ObjectContext;

// Owns the process's one store, "LumeranModel", at AppPaths::storeFile() (or in memory), and
// the few edits the library needs. Everything else reads and edits records directly through
// `container().viewContext()`. Main thread only.
//
// The create, delete and save operations throw StoreError when the save fails; nothing is
// rolled back then: the edit stays pending in the view context and the next save writes it.
class PersistenceController {
public:
    // The process-wide instance, made on first use with the store file; never torn down.
    static PersistenceController& shared();

    // Builds the model and loads the store before returning. A store that cannot be loaded
    // (not a database, corrupt, a newer schema version, unreadable) prints "Core Data failed
    // to load: " and the reason on stderr and ends the process with status 1; the file is left
    // as it was.
    explicit PersistenceController(bool inMemory = false);
    PersistenceController(const PersistenceController&) = delete;
    PersistenceController& operator=(const PersistenceController&) = delete;

    PersistentContainer& container() { return m_container; }
    ObjectContext* viewContext() const { return m_container.viewContext(); }

    // A new folder with a fresh id and the current date, `name` unchanged; saved at once.
    CDFolder* createFolder(const QString& name, CDFolder* parent = nullptr);
    // A new tag with a fresh id, `name` and `color` unchanged; saved at once.
    CDTag* createTag(const QString& name, const QString& color);
    // Deletes and saves; the delete rules clear the record from everything that held it.
    void deleteFolder(CDFolder* folder);
    void deleteTag(CDTag* tag);
    // Saves when the view context has changes.
    void save();
    // For callers that go on after a failed save: saves, and on failure prints one stderr
    // line "Failed to save changes: " with the reason. Returns whether it saved.
    bool saveReportingFailure();

    // The record of a capture that was just written to disk, with a fresh id; saved at once.
    CDCapture* addCapture(const CaptureItem& item);

private:
    static StoreModel createModel();

    PersistentContainer m_container;
};
