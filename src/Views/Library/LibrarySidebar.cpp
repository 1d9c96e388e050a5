/*
 * Shows the smart folders, the folder tree and the tags in one tree widget and turns the selected
 * row into a SidebarItem. A folder or tag change in the view context discards all rows and builds
 * them again from the two live fetches, while two hashes map the new rows to their items and
 * records. Selection and expanded folders are therefore kept outside the rows. m_rebuilding marks
 * changes made by the code, so that their signals are not taken for the user's.
 */
#include "Views/Library/LibrarySidebar.h"

#include "Platform/Store/LiveFetch.h"
#include "Platform/Store/ObjectContext.h"
#include "Platform/Store/StoreError.h"
#include "Platform/Symbols.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"
#include "Services/Storage/PersistenceController.h"
#include "Views/Library/FolderManagementView.h"
#include "Views/Library/LibraryStyle.h"
#include "Views/Library/TagManagementView.h"

#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QPainter>
#include <QScrollBar>
#include <QToolButton>
#include <QTreeWidget>
#include <QVBoxLayout>

#include <algorithm>

namespace {

constexpr int iconSize = 16;

FetchRequest byName(const QString& entity, std::optional<Predicate> predicate = std::nullopt) {
    FetchRequest request;
    request.entityName = entity;
    request.predicate = std::move(predicate);
    request.sortDescriptors = {{"name", true}};
    return request;
}

QIcon tagDot(const QColor& color) {
    QPixmap pixmap(iconSize, iconSize);
    // A new QPixmap has undefined pixels, so the area around the dot has to be cleared first.
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A margin of 3 on both sides of the 10 wide dot fills the 16 of iconSize and keeps it
    // centred.
    painter.drawEllipse(QRectF(3, 3, 10, 10));
    return QIcon(pixmap);
}

// Composing first makes an accented letter compare equal whether it is stored as one code point or
// as two. UCS-4 is needed because UTF-16 order would put U+1F600, stored as D83D DE00, before
// U+FF01. A missing name gives an empty list, which sorts before any other.
QList<uint> scalarValues(const std::optional<QString>& name) {
    return name.value_or(QString()).normalized(QString::NormalizationForm_C).toUcs4();
}

} // namespace

LibrarySidebar::LibrarySidebar(PersistenceController& persistence, QWidget* parent)
    : QWidget(parent)
    , m_persistence(persistence)
    , m_topLevelFolders(std::make_unique<LiveFetch>(
          persistence.viewContext(),
          byName(CDFolder::Entity, Predicate::fromFormat("parentFolder == nil"))))
    , m_tags(std::make_unique<LiveFetch>(persistence.viewContext(), byName(CDTag::Entity)))
    , m_tree(new QTreeWidget) {
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 8, 0, 0);
    layout->setSpacing(4);
    auto* title = new QLabel("Library");
    title->setFont(LibraryStyle::headline());
    title->setContentsMargins(12, 0, 12, 0);
    layout->addWidget(title);
    // The tree was created without a parent; adding it to the layout makes this widget its owner.
    layout->addWidget(m_tree);

    m_tree->setHeaderHidden(true);
    m_tree->setFrameShape(QFrame::NoFrame);
    m_tree->setRootIsDecorated(false);
    m_tree->setIndentation(14);
    m_tree->setIconSize(QSize(iconSize, iconSize));
    m_tree->setSelectionMode(QAbstractItemView::SingleSelection);
    m_tree->setContextMenuPolicy(Qt::CustomContextMenu);
    m_tree->setFocusPolicy(Qt::StrongFocus);
    QPalette palette = m_tree->palette();
    palette.setColor(QPalette::Base, palette.color(QPalette::Window));
    m_tree->setPalette(palette);

    connect(m_tree, &QTreeWidget::itemSelectionChanged, this, &LibrarySidebar::onRowSelected);
    // folderOfRow() is null for section titles, so only folders are remembered. The expansions
    // rebuild() makes itself emit this signal too and are skipped.
    connect(m_tree, &QTreeWidget::itemExpanded, this, [this](QTreeWidgetItem* row) {
        if (const CDFolder* folder = folderOfRow(row); folder && !m_rebuilding)
            m_expandedFolders.insert(folder);
    });
    connect(m_tree, &QTreeWidget::itemCollapsed, this, [this](QTreeWidgetItem* row) {
        if (const CDFolder* folder = folderOfRow(row); folder && !m_rebuilding)
            m_expandedFolders.remove(folder);
    });
    connect(m_tree, &QTreeWidget::customContextMenuRequested, this, [this](const QPoint& point) {
        // exec() returns once the menu has closed, and the unique_ptr then deletes it.
        if (std::unique_ptr<QMenu> menu = contextMenu(m_tree->itemAt(point)))
            menu->exec(m_tree->viewport()->mapToGlobal(point));
    });
    // After the live fetches, which are connected first and so are current by now. Folder
    // changes are followed whole, since a new child changes no top-level record.
    connect(persistence.viewContext(), &ObjectContext::objectsDidChange, this,
            [this](const QString& entity) {
                if (entity == CDFolder::Entity || entity == CDTag::Entity)
                    rebuild();
            });
    // The first fill, since the signal above fires only on later changes.
    rebuild();
}

// Defined here because the unique_ptr members need the full LiveFetch type, which the header only
// declares.
LibrarySidebar::~LibrarySidebar() = default;

void LibrarySidebar::setSelection(const std::optional<SidebarItem>& item) {
    // Stops a handler of selectionChanged that sets the same item again from recursing, and keeps
    // a second click on the same row silent.
    if (item == m_selection)
        return;
    m_selection = item;
    selectRowOfSelection();
    emit selectionChanged(m_selection);
}

std::optional<SidebarItem> LibrarySidebar::itemOfRow(QTreeWidgetItem* row) const {
    const auto found = m_rowItems.constFind(row);
    if (found == m_rowItems.constEnd())
        return std::nullopt;
    return *found;
}

std::unique_ptr<QMenu> LibrarySidebar::contextMenu(QTreeWidgetItem* row) {
    // A row without a record, and a null row from a click on empty space, both yield null here.
    ManagedObject* record = m_rowRecords.value(row);
    if (!record)
        return nullptr;
    auto menu = std::make_unique<QMenu>(this);
    // The entity name decides the cast. Only folders and tags are ever entered in m_rowRecords, so
    // the other branch can take the record for a tag.
    if (record->entityName() == CDFolder::Entity) {
        auto* folder = static_cast<CDFolder*>(record);
        // The actions capture the record and not the row, because a rebuild while the menu is open
        // deletes the rows.
        menu->addAction("Rename", this, [this, folder] { openFolderSheet(folder); });
        menu->addSeparator();
        menu->addAction("Delete", this, [this, folder] { deleteFolder(folder); });
    } else {
        auto* tag = static_cast<CDTag*>(record);
        menu->addAction("Rename", this, [this, tag] { openTagSheet(tag); });
        menu->addAction("Change Color", this, [this, tag] { openTagSheet(tag); });
        menu->addSeparator();
        menu->addAction("Delete", this, [this, tag] { deleteTag(tag); });
    }
    return menu;
}

CDFolder* LibrarySidebar::folderOfRow(QTreeWidgetItem* row) const {
    ManagedObject* record = m_rowRecords.value(row);
    return record && record->entityName() == CDFolder::Entity ? static_cast<CDFolder*>(record)
                                                              : nullptr;
}

QList<CDFolder*> LibrarySidebar::childFoldersArray(const CDFolder& folder) {
    const QSet<CDFolder*> children = folder.childFolders();
    // A QSet has no fixed order, so without the sort by objectID equal names could change places
    // from one rebuild to the next.
    QList<CDFolder*> sorted(children.begin(), children.end());
    // Creation order first, so that equal names keep a stable order of their own.
    std::sort(sorted.begin(), sorted.end(),
              [](const CDFolder* a, const CDFolder* b) { return a->objectID() < b->objectID(); });
    // Lists compare element by element: "Zebra" starts with 90 and "apple" with 97, so "Zebra"
    // comes first. The sort must be stable to keep the order by objectID among equal names.
    std::stable_sort(sorted.begin(), sorted.end(), [](const CDFolder* a, const CDFolder* b) {
        return scalarValues(a->name()) < scalarValues(b->name());
    });
    return sorted;
}

void LibrarySidebar::rebuild() {
    // Set until the end, because clearing, expanding and selecting rows emit signals that would
    // otherwise change m_expandedFolders or the selection.
    m_rebuilding = true;
    const int scrolled = m_tree->verticalScrollBar()->value();
    // Deletes all rows and drops the button widgets with them. The row pointers in both hashes are
    // dead from here, so they are emptied before new rows are added. Pointers got from
    // newFolderButton() or newTagButton() do not survive a rebuild either.
    m_tree->clear();
    m_rowItems.clear();
    m_rowRecords.clear();

    QTreeWidgetItem* smart = addSection("Smart Folders");
    for (const SidebarItem& item : SidebarItem::smartFolders()) {
        auto* row = new QTreeWidgetItem(smart, {item.label()});
        row->setIcon(0, Symbols::icon(item.icon()));
        m_rowItems.insert(row, item);
    }

    QTreeWidgetItem* folders = addSection("Folders");
    for (CDFolder* folder : m_topLevelFolders->resultsAs<CDFolder>())
        addFolderRow(folders, folder);
    m_newFolderButton = addButtonRow(folders, "New Folder");
    // Each rebuild makes a new button, so it has to be connected anew.
    connect(m_newFolderButton, &QAbstractButton::clicked, this,
            [this] { openFolderSheet(nullptr); });

    QTreeWidgetItem* tags = addSection("Tags");
    for (CDTag* tag : m_tags->resultsAs<CDTag>())
        addTagRow(tags, tag);
    m_newTagButton = addButtonRow(tags, "New Tag");
    connect(m_newTagButton, &QAbstractButton::clicked, this, [this] { openTagSheet(nullptr); });

    selectRowOfSelection();
    // Rows are rebuilt, not moved: put the view back where the user left it.
    m_tree->doItemsLayout();
    // The scroll bar clamps the value to its range, and the range fits the new rows only after the
    // layout above has run. If the tree has become shorter, the view ends up at the bottom.
    m_tree->verticalScrollBar()->setValue(scrolled);
    m_rebuilding = false;
}

QTreeWidgetItem* LibrarySidebar::addSection(const QString& title) {
    auto* section = new QTreeWidgetItem(m_tree, {title});
    // Without ItemIsSelectable a click on the title leaves the current selection alone.
    section->setFlags(Qt::ItemIsEnabled);
    QFont font = LibraryStyle::caption();
    font.setBold(true);
    section->setFont(0, font);
    section->setForeground(0, LibraryStyle::secondary(palette()));
    // A section the user has collapsed opens again on the next rebuild, since only folders are
    // remembered.
    section->setExpanded(true);
    return section;
}

// Adds the folder and, by recursion, its whole subtree, each level ordered by childFoldersArray().
void LibrarySidebar::addFolderRow(QTreeWidgetItem* parent, CDFolder* folder) {
    auto* row = new QTreeWidgetItem(parent, {folder->name().value_or("Untitled")});
    row->setIcon(0, Symbols::icon("folder"));
    // A folder without an id gets a fresh one each time, so it never stays selected.
    m_rowItems.insert(row, SidebarItem::folder(folder->id().value_or(QUuid::createUuid())));
    m_rowRecords.insert(row, folder);
    for (CDFolder* child : childFoldersArray(*folder))
        addFolderRow(row, child);
    // Has to follow the loop that adds the children. A folder that loses its last child keeps its
    // entry in the set, so it opens again when it gets a new one.
    if (row->childCount() > 0)
        row->setExpanded(m_expandedFolders.contains(folder));
}

void LibrarySidebar::addTagRow(QTreeWidgetItem* parent, CDTag* tag) {
    auto* row = new QTreeWidgetItem(parent, {tag->name().value_or("Untitled")});
    row->setIcon(0, tagDot(TagManagementView::colorForName(tag->color().value_or("blue"))));
    // As with folders, a missing id is replaced by a random one that no earlier selection equals.
    m_rowItems.insert(row, SidebarItem::tag(tag->id().value_or(QUuid::createUuid())));
    m_rowRecords.insert(row, tag);
}

// The row is entered in neither hash, so it has no item and no context menu; only the button in it
// reacts.
QAbstractButton* LibrarySidebar::addButtonRow(QTreeWidgetItem* section, const QString& title) {
    auto* row = new QTreeWidgetItem(section);
    row->setFlags(Qt::ItemIsEnabled);
    auto* button = new QToolButton;
    button->setText(title);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setIconSize(QSize(iconSize, iconSize));
    const QColor secondary = LibraryStyle::secondary(palette());
    button->setIcon(QIcon(
        Symbols::pixmap("plus.circle", QSize(iconSize, iconSize), secondary, devicePixelRatioF())));
    QPalette buttonPalette = button->palette();
    buttonPalette.setColor(QPalette::ButtonText, secondary);
    button->setPalette(buttonPalette);
    // The row must already be in the tree for this call. The tree takes ownership of the button.
    m_tree->setItemWidget(row, 0, button);
    return button;
}

// Brings the tree in line with m_selection without reporting it back. When no row carries the
// item, as after its folder was deleted, nothing is highlighted but m_selection stays as it is.
void LibrarySidebar::selectRowOfSelection() {
    // rebuild() calls this with the flag already set, so the old value is restored at the end; a
    // plain false would lift the guard too early.
    const bool wasRebuilding = m_rebuilding;
    m_rebuilding = true;
    m_tree->clearSelection();
    if (m_selection) {
        // The hash is keyed by row, so finding the row of an item takes a walk through the
        // entries.
        for (auto row = m_rowItems.constBegin(); row != m_rowItems.constEnd(); ++row) {
            if (row.value() == *m_selection) {
                row.key()->setSelected(true);
                // NoUpdate moves only the current row, where keyboard navigation starts, and
                // leaves the selection made above.
                m_tree->setCurrentItem(row.key(), 0, QItemSelectionModel::NoUpdate);
                break;
            }
        }
    }
    m_rebuilding = wasRebuilding;
}

void LibrarySidebar::onRowSelected() {
    if (m_rebuilding)
        return;
    const QList<QTreeWidgetItem*> selected = m_tree->selectedItems();
    // An emptied selection is ignored, so m_selection keeps the last chosen item.
    if (selected.isEmpty())
        return;
    if (const std::optional<SidebarItem> item = itemOfRow(selected.first()))
        setSelection(item);
}

// Keeps at most one form open: an earlier one is closed before the new one is shown. The form
// deletes itself on closing, and m_sheet, a QPointer, then turns null by itself. open() returns at
// once, so callers do not wait for the result.
void LibrarySidebar::showSheet(SheetForm* sheet) {
    if (m_sheet)
        m_sheet->close();
    m_sheet = sheet;
    sheet->setAttribute(Qt::WA_DeleteOnClose);
    sheet->open();
}

void LibrarySidebar::openFolderSheet(CDFolder* existingFolder) {
    showSheet(new FolderManagementView(m_persistence, nullptr, existingFolder, window()));
}

void LibrarySidebar::openTagSheet(CDTag* existingTag) {
    showSheet(new TagManagementView(m_persistence, existingTag, window()));
}

void LibrarySidebar::deleteFolder(CDFolder* folder) {
    try {
        // The tree is not touched here; its rows change only in rebuild(), when the view context
        // reports a change.
        m_persistence.deleteFolder(folder);
    } catch (const StoreError&) {
        // Dropped: the delete stays pending in the view context.
    }
}

void LibrarySidebar::deleteTag(CDTag* tag) {
    try {
        m_persistence.deleteTag(tag);
    } catch (const StoreError&) {
        // Dropped: the delete stays pending in the view context.
    }
}
