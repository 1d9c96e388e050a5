/*
 * Checks the library sidebar: how its tree mirrors the folders and tags in the store, what
 * selecting a row yields, and what the context menus and forms change. Tests usually alter the
 * store, call settle() so that the queued notification rebuilds the tree's content, then find rows
 * by their path of names. Selection, expansion and scroll position have to survive such a refresh.
 * The last two tests cover SidebarItem, the value that stands for a selection, without any widget.
 */
#include "Views/Library/LibrarySidebar.h"

#include "Platform/Store/ObjectContext.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"
#include "Services/Storage/PersistenceController.h"
#include "Views/Library/SheetForm.h"
#include "Views/Library/TagManagementView.h"

#include <QAbstractButton>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QRegularExpression>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QTreeWidget>

#include <gtest/gtest.h>

namespace {

// The tree as indented text, one line per row: "Folders/Work/Drafts".
QStringList rowPaths(const QTreeWidget& tree) {
    // Walks depth first, so a parent is listed before its children and the list reads like the
    // tree on screen. A row with no text but a widget is taken to hold a button and appears in
    // brackets, such as "[New Folder]".
    QStringList paths;
    // A std::function, because the lambda has to call itself by name.
    std::function<void(QTreeWidgetItem*, const QString&)> walk = [&](QTreeWidgetItem* row,
                                                                     const QString& prefix) {
        const QString text =
            row->text(0).isEmpty() && tree.itemWidget(row, 0)
                ? "[" + static_cast<QAbstractButton*>(tree.itemWidget(row, 0))->text() + "]"
                : row->text(0);
        const QString path = prefix.isEmpty() ? text : prefix + "/" + text;
        paths.append(path);
        for (int child = 0; child < row->childCount(); ++child)
            walk(row->child(child), path);
    };
    for (int top = 0; top < tree.topLevelItemCount(); ++top)
        walk(tree.topLevelItem(top), "");
    return paths;
}

// Follows one name per level from the top and returns null as soon as a part is missing. Among
// equal names the first row wins, a name containing a slash cannot be reached, and button rows are
// not found because their item has no text.
QTreeWidgetItem* rowNamed(const QTreeWidget& tree, const QString& path) {
    const QStringList parts = path.split('/');
    QTreeWidgetItem* row = nullptr;
    for (const QString& part : parts) {
        QTreeWidgetItem* found = nullptr;
        // Until the first part has matched there is no row, so the search starts among the
        // top-level items.
        const int count = row ? row->childCount() : tree.topLevelItemCount();
        for (int index = 0; index < count && !found; ++index) {
            QTreeWidgetItem* candidate = row ? row->child(index) : tree.topLevelItem(index);
            if (candidate->text(0) == part)
                found = candidate;
        }
        if (!found)
            return nullptr;
        row = found;
    }
    return row;
}

QStringList menuTexts(QMenu& menu) {
    QStringList texts;
    for (const QAction* action : menu.actions())
        texts.append(action->isSeparator() ? "--" : action->text());
    return texts;
}

// Returns right after the first match, so the loop does not touch the menu again once the action
// has run. A missing text fails the test instead of passing silently.
void trigger(QMenu& menu, const QString& text) {
    for (QAction* action : menu.actions()) {
        if (action->text() == text)
            return action->trigger();
    }
    FAIL() << "no action " << text.toStdString();
}

class LibrarySidebarTest : public testing::Test {
protected:
    void SetUp() override {
        sidebar.resize(260, 700);
        sidebar.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&sidebar));
    }

    // The store tells its observers once the current event is handled.
    static void settle() { QCoreApplication::processEvents(); }

    // createFolder() is given a plain string, so a folder without a name is created with an empty
    // one, then cleared and saved again. An empty name and a missing name are different states.
    CDFolder* folder(const std::optional<QString>& name, CDFolder* parent = nullptr) {
        CDFolder* made = store.createFolder(name.value_or(""), parent);
        if (!name) {
            made->setName(std::nullopt);
            store.save();
        }
        return made;
    }

    QTreeWidget& tree() { return *sidebar.tree(); }

    // The sidebar is built on the store, so it must be declared after it; it is then also
    // destroyed first.
    PersistenceController store{true};
    LibrarySidebar sidebar{store};
};

TEST_F(LibrarySidebarTest, AnEmptyStoreShowsTheSmartFoldersAndTheTwoButtons) {
    EXPECT_EQ(rowPaths(tree()),
              (QStringList{"Smart Folders", "Smart Folders/Recent", "Smart Folders/All Captures",
                           "Smart Folders/Favorites", "Smart Folders/Screenshots",
                           "Smart Folders/Recordings", "Folders", "Folders/[New Folder]", "Tags",
                           "Tags/[New Tag]"}));
    // The starting selection must agree in both places, the sidebar's value and the highlighted
    // row.
    EXPECT_EQ(sidebar.selection(), SidebarItem::allCaptures());
    EXPECT_TRUE(rowNamed(tree(), "Smart Folders/All Captures")->isSelected());
}

TEST_F(LibrarySidebarTest, FoldersNestByScalarValueOfTheirNamesAndTagsFollowTheStore) {
    CDFolder* work = folder("Work");
    folder("apple", work);
    folder("Zebra", work);
    folder(std::nullopt, work);
    folder(QString("\u00c9t\u00e9"), work); // composed É sorts after every ASCII letter
    folder(QString("E\u0301a"), work);      // decomposed, composes to "Éa" before "Été"
    folder("Archive");
    store.createTag("Bug", "purple");
    store.createTag("Idea", "Purple");
    // Nothing created above is certain to be in the tree before this call.
    settle();
    // mid(6) skips the "Smart Folders" title and its five rows. Among the children "Zebra" comes
    // before "apple" because Z is 90 and a is 97, and the composed "Éa" comes before "Été" because
    // a is below t, 116. Names are displayed as stored, so the decomposed one keeps its two code
    // points.
    EXPECT_EQ(
        rowPaths(tree()).mid(6),
        (QStringList{"Folders", "Folders/Archive", "Folders/Work", "Folders/Work/Untitled",
                     "Folders/Work/Zebra", "Folders/Work/apple", QString("Folders/Work/E\u0301a"),
                     QString("Folders/Work/\u00c9t\u00e9"), "Folders/[New Folder]", "Tags",
                     "Tags/Bug", "Tags/Idea", "Tags/[New Tag]"}));
    // A folder with children is a collapsed group; one without has no disclosure.
    EXPECT_FALSE(rowNamed(tree(), "Folders/Work")->isExpanded());
    EXPECT_EQ(rowNamed(tree(), "Folders/Archive")->childCount(), 0);

    // The dot takes the colour of an exact colour name only.
    const auto dotColour = [&](const QString& path) {
        // Samples the middle of the icon, inside the dot and away from its edge.
        return rowNamed(tree(), path)->icon(0).pixmap(16, 16).toImage().pixelColor(8, 8);
    };
    EXPECT_EQ(dotColour("Tags/Bug"), TagManagementView::colorForName("purple"));
    // This tag was stored as "Purple", which is not an exact name and so falls back to blue.
    EXPECT_EQ(dotColour("Tags/Idea"), TagManagementView::colorForName("blue"));
}

TEST_F(LibrarySidebarTest, ChildFoldersSortStablyWithEqualNamesInCreationOrder) {
    CDFolder* parent = folder("Parent");
    CDFolder* first = folder("Same", parent);
    CDFolder* beta = folder("beta", parent);
    CDFolder* second = folder("Same", parent);
    CDFolder* alpha = folder("Alpha", parent);
    CDFolder* nameless = folder(std::nullopt, parent);
    // No settle() is needed, since this reads the folder itself and not the tree. The nameless
    // folder comes before "Alpha", so it is sorted as an empty name and not by its "Untitled"
    // label. The two "Same" folders keep their creation order although "beta" was made between
    // them.
    EXPECT_EQ(LibrarySidebar::childFoldersArray(*parent),
              (QList<CDFolder*>{nameless, alpha, first, second, beta}));
    EXPECT_TRUE(LibrarySidebar::childFoldersArray(*beta).isEmpty());
}

TEST_F(LibrarySidebarTest, ARefreshKeepsTheSelectionAndTheExpandedFolders) {
    CDFolder* work = folder("Work");
    CDFolder* drafts = folder("Drafts", work);
    folder("Old", drafts);
    folder("Inside", folder("Closed"));
    store.createTag("Bug", "red");
    settle();
    // Every row, tags and sections included, reports its expansion.
    tree().expandAll();
    // One group is closed again so that a refresh that simply expanded everything would be caught.
    rowNamed(tree(), "Folders/Closed")->setExpanded(false);
    // Starts counting after the expansion changes, so just the selection below is expected in it.
    QSignalSpy changes(&sidebar, &LibrarySidebar::selectionChanged);
    // Used before the refresh only; afterwards rows are looked up again by path, so the checks do
    // not rely on item objects surviving.
    QTreeWidgetItem* old = rowNamed(tree(), "Folders/Work/Drafts/Old");
    tree().setCurrentItem(old);
    ASSERT_EQ(changes.count(), 1);
    const SidebarItem selected = *sidebar.selection();
    EXPECT_EQ(selected.kind(), SidebarItem::Kind::folder);

    store.createFolder("Inbox", nullptr);
    store.createTag("Later", "green");
    settle();
    ASSERT_NE(rowNamed(tree(), "Folders/Inbox"), nullptr);
    EXPECT_TRUE(rowNamed(tree(), "Folders/Work")->isExpanded());
    EXPECT_TRUE(rowNamed(tree(), "Folders/Work/Drafts")->isExpanded());
    EXPECT_FALSE(rowNamed(tree(), "Folders/Closed")->isExpanded());
    EXPECT_TRUE(rowNamed(tree(), "Folders/Work/Drafts/Old")->isSelected());
    EXPECT_EQ(sidebar.selection(), selected);
    // Restoring the selected row must not be announced as a new selection, or listeners would
    // react to each change in the store.
    EXPECT_EQ(changes.count(), 1);
}

TEST_F(LibrarySidebarTest, ARefreshKeepsTheScrollPosition) {
    // Numbers are padded to two digits, as in "Folder 07", so sorting by name matches counting,
    // and sixty rows overflow the window.
    for (int index = 0; index < 60; ++index)
        folder(QString("Folder %1").arg(index, 2, 10, QChar('0')));
    settle();
    QScrollBar* bar = tree().verticalScrollBar();
    ASSERT_GT(bar->maximum(), 0);
    // Halfway down, a jump to either end would show.
    bar->setValue(bar->maximum() / 2);
    const int scrolled = bar->value();
    // Tags come after the folders, so the new row appears below and the position needs no
    // adjustment.
    store.createTag("Later", "green");
    settle();
    EXPECT_NE(rowNamed(tree(), "Tags/Later"), nullptr);
    EXPECT_EQ(bar->value(), scrolled);
}

TEST_F(LibrarySidebarTest, ANewChildTurnsAFolderIntoACollapsedGroup) {
    CDFolder* work = folder("Work");
    settle();
    EXPECT_EQ(rowNamed(tree(), "Folders/Work")->childCount(), 0);
    folder("Drafts", work);
    settle();
    ASSERT_NE(rowNamed(tree(), "Folders/Work/Drafts"), nullptr);
    // Gaining a first child must not open the folder by itself.
    EXPECT_FALSE(rowNamed(tree(), "Folders/Work")->isExpanded());
}

TEST_F(LibrarySidebarTest, SelectingRowsWritesTheirItems) {
    CDFolder* work = folder("Work");
    CDTag* bug = store.createTag("Bug", "red");
    settle();
    // Starting from All Captures, each entry differs from the selection before it, so a click that
    // did nothing would fail.
    const QList<std::pair<QString, SidebarItem>> cases{
        {"Smart Folders/Favorites", SidebarItem::favorites()},
        {"Folders/Work", SidebarItem::folder(*work->id())},
        {"Tags/Bug", SidebarItem::tag(*bug->id())},
        {"Smart Folders/Recent", SidebarItem::recent()},
    };
    for (const auto& [path, item] : cases) {
        QTreeWidgetItem* row = rowNamed(tree(), path);
        // visualItemRect() gives viewport coordinates, hence the click on the viewport.
        QTest::mouseClick(tree().viewport(), Qt::LeftButton, {},
                          tree().visualItemRect(row).center());
        EXPECT_EQ(sidebar.selection(), item) << path.toStdString();
    }
    // Section titles select nothing.
    QTest::mouseClick(tree().viewport(), Qt::LeftButton, {},
                      tree().visualItemRect(rowNamed(tree(), "Tags")).center());
    // The earlier selection stays in place; clicking a title does not clear it.
    EXPECT_EQ(sidebar.selection(), SidebarItem::recent());
}

TEST_F(LibrarySidebarTest, DeleteInAFolderMenuRemovesItsWholeSubtree) {
    CDFolder* top = folder("Top");
    CDFolder* middle = folder("Middle", top);
    folder("Bottom", middle);
    folder("Keep");
    settle();
    // The menu is built for the given row and handed to the caller, so a test can trigger its
    // actions without popping it up.
    std::unique_ptr<QMenu> menu = sidebar.contextMenu(rowNamed(tree(), "Folders/Top"));
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(menuTexts(*menu), (QStringList{"Rename", "--", "Delete"}));
    // All Captures is still selected here, so the action must work on the row the menu was made
    // for and not on the selection.
    trigger(*menu, "Delete");
    settle();
    // The anchor keeps the "Smart Folders" rows out of the result.
    EXPECT_EQ(rowPaths(tree()).filter(QRegularExpression("^Folders")),
              (QStringList{"Folders", "Folders/Keep", "Folders/[New Folder]"}));
    // Four folders were created and three are gone with "Top", its child and its grandchild, so no
    // orphans stay in the store.
    EXPECT_EQ(store.viewContext()->fetch(FetchRequest{CDFolder::Entity, {}, {}}).size(), 1);
    EXPECT_FALSE(store.viewContext()->hasChanges());
}

TEST_F(LibrarySidebarTest, RenameOnANestedFolderOpensItsPrefilledForm) {
    CDFolder* work = folder("Work");
    folder("Drafts", work);
    settle();
    // Opened beforehand so the end of the test can show that renaming a child leaves its parent
    // expanded.
    rowNamed(tree(), "Folders/Work")->setExpanded(true);
    std::unique_ptr<QMenu> menu = sidebar.contextMenu(rowNamed(tree(), "Folders/Work/Drafts"));
    trigger(*menu, "Rename");
    // The form is still open when trigger() returns, so it has to be shown without blocking; a
    // modal exec() would hang the test here.
    SheetForm* sheet = sidebar.openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->title(), "Rename Folder");
    EXPECT_EQ(sheet->nameField()->text(), "Drafts");
    EXPECT_EQ(sheet->confirmButton()->text(), "Save");

    sheet->nameField()->setText("Final");
    sheet->confirmButton()->click();
    settle();
    EXPECT_NE(rowNamed(tree(), "Folders/Work/Final"), nullptr);
    EXPECT_TRUE(rowNamed(tree(), "Folders/Work")->isExpanded());
}

TEST_F(LibrarySidebarTest, RenameAndChangeColorOnATagBothOpenItsEditForm) {
    store.createTag("Bug", "red");
    settle();
    for (const QString& action : {QString("Rename"), QString("Change Color")}) {
        std::unique_ptr<QMenu> menu = sidebar.contextMenu(rowNamed(tree(), "Tags/Bug"));
        EXPECT_EQ(menuTexts(*menu), (QStringList{"Rename", "Change Color", "--", "Delete"}));
        trigger(*menu, action);
        SheetForm* sheet = sidebar.openSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), "Edit Tag");
        EXPECT_EQ(sheet->nameField()->text(), "Bug");
        sheet->cancelButton()->click();
        // Objects released with deleteLater() are not reliably removed by processing ordinary
        // events, so the deferred deletions are sent explicitly. After that the sidebar must
        // report no open form, and the next pass can open a new one.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_EQ(sidebar.openSheet(), nullptr);
    }
    // Smart folders can be neither renamed nor deleted, so their rows give no menu at all.
    EXPECT_EQ(sidebar.contextMenu(rowNamed(tree(), "Smart Folders/Recent")), nullptr);
}

TEST_F(LibrarySidebarTest, TheNewButtonsOpenTheCreateForms) {
    const QList<std::pair<QAbstractButton*, QString>> cases{
        {sidebar.newFolderButton(), "New Folder"}, {sidebar.newTagButton(), "New Tag"}};
    for (const auto& [button, title] : cases) {
        button->click();
        SheetForm* sheet = sidebar.openSheet();
        ASSERT_NE(sheet, nullptr);
        EXPECT_EQ(sheet->title(), title);
        EXPECT_EQ(sheet->confirmButton()->text(), "Create");
        // Closes the form without storing anything, so the next button can open its own.
        sheet->reject();
    }
    sidebar.newTagButton()->click();
    sidebar.openSheet()->nameField()->setText("Later");
    sidebar.openSheet()->confirmButton()->click();
    // The tag is already created by the click; its row appears once the store's notification has
    // been handled.
    settle();
    EXPECT_NE(rowNamed(tree(), "Tags/Later"), nullptr);
}

TEST_F(LibrarySidebarTest, DeletingTheSelectedTagKeepsTheSelection) {
    CDTag* bug = store.createTag("Bug", "red");
    settle();
    sidebar.setSelection(SidebarItem::tag(*bug->id()));
    std::unique_ptr<QMenu> menu = sidebar.contextMenu(rowNamed(tree(), "Tags/Bug"));
    trigger(*menu, "Delete");
    settle();
    EXPECT_EQ(rowNamed(tree(), "Tags/Bug"), nullptr);
    // The selection keeps an id that no longer has a record, so code reading it must be ready for
    // a lookup that finds nothing.
    EXPECT_EQ(sidebar.selection(), SidebarItem::tag(*bug->id()));
    EXPECT_TRUE(store.viewContext()->fetch(FetchRequest{CDTag::Entity, {}, {}}).isEmpty());
}

TEST(SidebarItemTest, IdsLabelsAndSymbols) {
    const QUuid uuid("{0f8fad5b-d9cb-469f-a165-70867728950e}");
    // Ids write the UUID in upper case and without braces, although it was given in lower case
    // with them. Folder and tag items know just their UUID, so their labels are general words and
    // not the record's name.
    const QList<std::tuple<SidebarItem, QString, QString, QString>> cases{
        {SidebarItem::recent(), "recent", "Recent", "clock"},
        {SidebarItem::allCaptures(), "allCaptures", "All Captures", "photo.on.rectangle.angled"},
        {SidebarItem::favorites(), "favorites", "Favorites", "star"},
        {SidebarItem::screenshots(), "screenshots", "Screenshots", "camera"},
        {SidebarItem::recordings(), "recordings", "Recordings", "video"},
        {SidebarItem::folder(uuid), "folder-0F8FAD5B-D9CB-469F-A165-70867728950E", "Folder",
         "folder"},
        {SidebarItem::tag(uuid), "tag-0F8FAD5B-D9CB-469F-A165-70867728950E", "Tag", "tag"},
    };
    for (const auto& [item, id, label, icon] : cases) {
        EXPECT_EQ(item.id(), id);
        EXPECT_EQ(item.label(), label);
        EXPECT_EQ(item.icon(), icon);
    }
    // The order matters: it is the order of the rows under "Smart Folders".
    EXPECT_EQ(SidebarItem::smartFolders(),
              (QList<SidebarItem>{SidebarItem::recent(), SidebarItem::allCaptures(),
                                  SidebarItem::favorites(), SidebarItem::screenshots(),
                                  SidebarItem::recordings()}));
}

TEST(SidebarItemTest, EqualityAndHashFollowKindAndUuid) {
    const QUuid a = QUuid::createUuid();
    const QUuid b = QUuid::createUuid();
    EXPECT_EQ(SidebarItem::folder(a), SidebarItem::folder(a));
    // Equal items need equal hashes, or a QSet would keep both.
    EXPECT_EQ(qHash(SidebarItem::folder(a)), qHash(SidebarItem::folder(a)));
    EXPECT_NE(SidebarItem::folder(a), SidebarItem::folder(b));
    // Kind counts as well as UUID, so a folder and a tag sharing an id stay distinct.
    EXPECT_NE(SidebarItem::folder(a), SidebarItem::tag(a));
    EXPECT_NE(SidebarItem::recent(), SidebarItem::allCaptures());
    const QSet<SidebarItem> set{SidebarItem::folder(a), SidebarItem::tag(a),
                                SidebarItem::folder(a)};
    // Three items go in, but the repeated folder collapses into the first.
    EXPECT_EQ(set.size(), 2);
}

} // namespace
