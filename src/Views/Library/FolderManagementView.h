#pragma once

#include "Views/Library/SheetForm.h"

class CDFolder;
class PersistenceController;

// Creates a folder ("New Folder", "Create") or renames one ("Rename Folder", "Save"). The
// name is written exactly as typed, only on confirm; store errors are dropped.
class FolderManagementView : public SheetForm {
    Q_OBJECT

public:
    FolderManagementView(PersistenceController& persistence, CDFolder* parentFolder,
                         CDFolder* existingFolder, QWidget* parent = nullptr);

protected:
    void save() override;

private:
    PersistenceController& m_persistence;
    CDFolder* m_parentFolder;
    CDFolder* m_existingFolder;
};
