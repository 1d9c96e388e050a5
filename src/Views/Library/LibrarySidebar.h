#pragma once

#include "Views/Library/SheetForm.h"
#include "Views/Library/SidebarItem.h"

#include <QHash>
#include <QPointer>
#include <QSet>
#include <QWidget>

#include <memory>
#include <optional>

class CDFolder;
class CDTag;
class LiveFetch;
class ManagedObject;
class PersistenceController;
class QAbstractButton;
class QMenu;
class QTreeWidget;
class QTreeWidgetItem;

// The library's left column: the smart folders, the top-level folders with their subfolders,
// and the tags. Selecting a row writes its item into `selection`. Folders and tags follow the
// store as it changes; a refresh keeps the selection and the expanded folders. Context menus
// rename, recolour and delete (at once, without a question); the "New Folder" and "New Tag"
// rows open the forms.
class LibrarySidebar : public QWidget {
    Q_OBJECT

public:
    // `persistence` must outlive the sidebar.
    explicit LibrarySidebar(PersistenceController& persistence, QWidget* parent = nullptr);
    ~LibrarySidebar() override;

    std::optional<SidebarItem> selection() const { return m_selection; }
    // Selects the row of `item` (none when no row carries it); signals on a change.
    void setSelection(const std::optional<SidebarItem>& item);

    QTreeWidget* tree() const { return m_tree; }
    QAbstractButton* newFolderButton() const { return m_newFolderButton; }
    QAbstractButton* newTagButton() const { return m_newTagButton; }
    // The item a row selects; none for section titles and the two buttons' rows.
    std::optional<SidebarItem> itemOfRow(QTreeWidgetItem* row) const;
    // The menu a right click on `row` opens; null for rows without one.
    std::unique_ptr<QMenu> contextMenu(QTreeWidgetItem* row);
    // The folder or tag form while one is open.
    SheetForm* openSheet() const { return m_sheet; }

    // A folder's children by name: Unicode scalar values of the composed names, case-sensitive
    // ("Zebra" before "apple"), a folder without a name first; equal names keep creation order.
    static QList<CDFolder*> childFoldersArray(const CDFolder& folder);

signals:
    void selectionChanged(const std::optional<SidebarItem>& item);

private:
    // The folder a row shows; null for every other row.
    CDFolder* folderOfRow(QTreeWidgetItem* row) const;
    void rebuild();
    QTreeWidgetItem* addSection(const QString& title);
    void addFolderRow(QTreeWidgetItem* parent, CDFolder* folder);
    void addTagRow(QTreeWidgetItem* parent, CDTag* tag);
    QAbstractButton* addButtonRow(QTreeWidgetItem* section, const QString& title);
    void selectRowOfSelection();
    void onRowSelected();
    void showSheet(SheetForm* sheet);
    void openFolderSheet(CDFolder* existingFolder);
    void openTagSheet(CDTag* existingTag);
    void deleteFolder(CDFolder* folder);
    void deleteTag(CDTag* tag);

    PersistenceController& m_persistence;
    std::unique_ptr<LiveFetch> m_topLevelFolders;
    std::unique_ptr<LiveFetch> m_tags;
    QTreeWidget* m_tree;
    QAbstractButton* m_newFolderButton = nullptr;
    QAbstractButton* m_newTagButton = nullptr;
    std::optional<SidebarItem> m_selection = SidebarItem::allCaptures();
    QHash<QTreeWidgetItem*, SidebarItem> m_rowItems;
    QHash<QTreeWidgetItem*, ManagedObject*> m_rowRecords;
    QSet<const CDFolder*> m_expandedFolders;
    QPointer<SheetForm> m_sheet;
    bool m_rebuilding = false;
};
