/*
 * Fills the shared name sheet with its texts and writes the result to the store, where the
 * presence of an existing folder decides between renaming and creating.
 */
#include "Views/Library/FolderManagementView.h"

#include "Platform/Store/StoreError.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/PersistenceController.h"

#include <QLineEdit>

FolderManagementView::FolderManagementView(PersistenceController& persistence,
                                           CDFolder* parentFolder, CDFolder* existingFolder,
                                           QWidget* parent)
    : SheetForm(existingFolder ? "Rename Folder" : "New Folder", "Folder Name",
                existingFolder ? existingFolder->name().value_or(QString()) : QString(),
                existingFolder ? "Save" : "Create", parent)
    , m_persistence(persistence)
    , m_parentFolder(parentFolder)
    , m_existingFolder(existingFolder) {}

// Both folder pointers are kept from construction and used only now, so they must still be valid.
// The parent matters only for a new folder; a rename leaves the folder where it is.
void FolderManagementView::save() {
    const QString name = nameField()->text();
    try {
        if (m_existingFolder) {
            m_existingFolder->setName(name);
            m_persistence.save();
        } else {
            m_persistence.createFolder(name, m_parentFolder);
        }
    } catch (const StoreError&) {
        // The edit stays pending in the view context; the next save writes it.
    }
}
