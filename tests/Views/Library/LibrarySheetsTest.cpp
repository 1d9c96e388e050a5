/*
 * Drives the folder and tag forms through keys, clicks and button presses, and checks what reaches
 * the store. The forms take a store and an optional record: without a record they create one, with
 * a record they edit it. Tests fill the name field, confirm or cancel, then compare the stored
 * names or colours and ask the view context whether changes are still pending. One test uses the
 * file store and makes the database refuse updates, to pin down what happens when a save fails.
 */
#include "Platform/Store/ObjectContext.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"
#include "Services/Storage/PersistenceController.h"
#include "Views/Library/ColorSwatch.h"
#include "Views/Library/FolderManagementView.h"
#include "Views/Library/TagManagementView.h"

#include <QLineEdit>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>
#include <sqlite3.h>

#include <functional>
#include <memory>

namespace {

enum class Form { folder, tag };

// A null last argument asks for the create form; tests that edit pass the record there instead.
// Returning the common base lets one test body serve both forms.
std::unique_ptr<SheetForm> makeCreateForm(Form form, PersistenceController& store) {
    if (form == Form::folder)
        return std::make_unique<FolderManagementView>(store, nullptr, nullptr);
    return std::make_unique<TagManagementView>(store, nullptr);
}

// Reads the name by key, so the same code works for folders and tags. No sort order is requested;
// the callers expect at most one record, so order does not matter to them.
QStringList storedNames(PersistenceController& store, Form form) {
    QStringList names;
    const QString entity = form == Form::folder ? CDFolder::Entity : CDTag::Entity;
    for (ManagedObject* record : store.viewContext()->fetch(FetchRequest{entity, {}, {}}))
        names.append(record->value("name").toString());
    return names;
}

// Returns a list and not a single name, so a test also notices two rings or none.
QStringList ringed(const TagManagementView& form) {
    QStringList names;
    for (const ColorSwatch* swatch : form.swatches()) {
        if (swatch->isRinged())
            names.append(swatch->colorName());
    }
    return names;
}

// The form has to be on screen first, otherwise a later isVisible() of false would not prove that
// a key closed it.
void showAndWait(QWidget& widget) {
    widget.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&widget));
}

// Closing and storing are separate expectations because cancelling closes the form and stores
// nothing.
struct KeyCase {
    const char* what;
    QString typed;
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    bool closes;
    QStringList stored;
};

class SheetKeysTest : public testing::TestWithParam<Form> {};

TEST_P(SheetKeysTest, OnlyCtrlReturnConfirmsAndOnlyWithANameCtrlEscapeCancels) {
    // Keypad keys carry KeypadModifier, so Ctrl with keypad Enter arrives with two flags, and an
    // exact comparison with ControlModifier would miss it. A single blank counts as a name, while
    // an empty field keeps the form open.
    const QList<KeyCase> cases{
        {"Return alone", "Work", Qt::Key_Return, Qt::NoModifier, false, {}},
        {"keypad Enter alone", "Work", Qt::Key_Enter, Qt::KeypadModifier, false, {}},
        {"Ctrl+Return without a name", "", Qt::Key_Return, Qt::ControlModifier, false, {}},
        {"Ctrl+Return", "Work", Qt::Key_Return, Qt::ControlModifier, true, {"Work"}},
        {"Ctrl+keypad Enter",
         "Work",
         Qt::Key_Enter,
         Qt::ControlModifier | Qt::KeypadModifier,
         true,
         {"Work"}},
        {"Ctrl+Return with a blank", " ", Qt::Key_Return, Qt::ControlModifier, true, {" "}},
        {"Ctrl+Escape", "Work", Qt::Key_Escape, Qt::ControlModifier, true, {}},
    };
    for (const KeyCase& c : cases) {
        SCOPED_TRACE(c.what);
        // A new store for each case keeps a name saved by one from showing up in the next.
        PersistenceController store{true};
        std::unique_ptr<SheetForm> form = makeCreateForm(GetParam(), store);
        showAndWait(*form);
        QTest::keyClicks(form->nameField(), c.typed);
        // The key goes to the name field, as it would from a user who has just typed, so the
        // shortcut must work from there.
        QTest::keyClick(form->nameField(), c.key, c.modifiers);
        EXPECT_EQ(form->isVisible(), !c.closes);
        EXPECT_EQ(storedNames(store, GetParam()), c.stored);
        // Holds for all the cases: a confirmed record is saved, and a cancelled form leaves no
        // half-made one behind.
        EXPECT_FALSE(store.viewContext()->hasChanges());
    }
}

TEST_P(SheetKeysTest, TheCreateFormOpensEmptyWithCreateDisabled) {
    PersistenceController store{true};
    std::unique_ptr<SheetForm> form = makeCreateForm(GetParam(), store);
    EXPECT_EQ(form->title(), GetParam() == Form::folder ? "New Folder" : "New Tag");
    EXPECT_EQ(form->nameField()->placeholderText(),
              GetParam() == Form::folder ? "Folder Name" : "Tag Name");
    EXPECT_EQ(form->nameField()->text(), "");
    EXPECT_EQ(form->confirmButton()->text(), "Create");
    EXPECT_FALSE(form->confirmButton()->isEnabled());
    // Only an empty text disables the button; the name is not trimmed before the check.
    form->nameField()->setText(" ");
    EXPECT_TRUE(form->confirmButton()->isEnabled());
    form->nameField()->clear();
    EXPECT_FALSE(form->confirmButton()->isEnabled());
    form->cancelButton()->click();
    EXPECT_TRUE(storedNames(store, GetParam()).isEmpty());
}

INSTANTIATE_TEST_SUITE_P(FolderAndTag, SheetKeysTest, testing::Values(Form::folder, Form::tag),
                         [](const auto& info) {
                             return info.param == Form::folder ? "Folder" : "Tag";
                         });

TEST(FolderManagementViewTest, RenameStartsFromTheNameAndWritesItExactly) {
    PersistenceController store{true};
    CDFolder* folder = store.createFolder("Drafts", nullptr);
    FolderManagementView form(store, nullptr, folder);
    EXPECT_EQ(form.title(), "Rename Folder");
    EXPECT_EQ(form.nameField()->text(), "Drafts");
    EXPECT_EQ(form.confirmButton()->text(), "Save");
    // The stored name does not count: clearing the field is enough to block saving.
    form.nameField()->clear();
    EXPECT_FALSE(form.confirmButton()->isEnabled());
    form.nameField()->setText("  Final ");
    form.confirmButton()->click();
    // Both leading blanks and the trailing one survive.
    EXPECT_EQ(folder->name(), QString("  Final "));
    EXPECT_FALSE(store.viewContext()->hasChanges());
}

TEST(FolderManagementViewTest, AFolderWithoutANameOpensEmpty) {
    PersistenceController store{true};
    CDFolder* folder = store.createFolder("x", nullptr);
    // A missing name is shown as empty text, so the form cannot be confirmed until something is
    // typed.
    folder->setName(std::nullopt);
    FolderManagementView form(store, nullptr, folder);
    EXPECT_EQ(form.nameField()->text(), "");
    EXPECT_FALSE(form.confirmButton()->isEnabled());
}

TEST(FolderManagementViewTest, AFailedSaveStillClosesTheFormAndKeepsTheEditPending) {
    PersistenceController store; // the file store, which can refuse a write
    CDFolder* folder = store.createFolder("Drafts", nullptr);
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(AppPaths::storeFile().toUtf8().constData(), &db), SQLITE_OK);
    // The trigger is kept in the database file, so it also applies to the store's own connection.
    // It aborts updates of folders but not inserts, and the folder already exists, so the rename
    // is what fails.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON CDFolder "
                           "BEGIN SELECT RAISE(ABORT, 'read-only today'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    FolderManagementView form(store, nullptr, folder);
    showAndWait(form);
    form.nameField()->setText("Final");
    form.confirmButton()->click();
    EXPECT_FALSE(form.isVisible());
    // The dialog reports acceptance although nothing was written. The new name lives on in the
    // context as a pending change, which a later save could still write.
    EXPECT_EQ(form.result(), QDialog::Accepted);
    EXPECT_EQ(folder->name(), QString("Final"));
    EXPECT_TRUE(store.viewContext()->hasChanges());
    sqlite3_close(db);
}

TEST(TagManagementViewTest, TheRingMarksTheChosenColourAndSaveWritesNameAndColour) {
    // An empty `clicked` means that no swatch is pressed and the form is confirmed as it opened.
    struct Case {
        std::optional<QString> stored;
        QStringList ringedAtStart;
        std::optional<QString> clicked;
        QString written;
    };
    // A missing colour and an empty one differ: the missing one starts with blue ringed and is
    // saved as "blue", while the empty string rings nothing and is written back as it was.
    const QList<Case> cases{
        {QString("green"), {"green"}, std::nullopt, "green"},
        {QString("green"), {"green"}, QString("pink"), "pink"},
        {QString("Purple"), {}, std::nullopt, "Purple"}, // unknown names go back unchanged
        {QString(""), {}, std::nullopt, ""},
        {std::nullopt, {"blue"}, std::nullopt, "blue"},
    };
    for (const Case& c : cases) {
        // The placeholder tells a missing colour from an empty string in failure output.
        SCOPED_TRACE(c.stored.value_or("<nil>").toStdString());
        PersistenceController store{true};
        CDTag* tag = store.createTag("Bug", "red");
        // The tag starts with a valid colour and is then overwritten, which is how it can reach a
        // missing colour.
        tag->setColor(c.stored);
        store.save();
        TagManagementView form(store, tag);
        EXPECT_EQ(form.title(), "Edit Tag");
        EXPECT_EQ(form.nameField()->text(), "Bug");
        EXPECT_EQ(form.confirmButton()->text(), "Save");
        EXPECT_EQ(ringed(form), c.ringedAtStart);
        if (c.clicked) {
            for (ColorSwatch* swatch : form.swatches()) {
                if (swatch->colorName() == *c.clicked)
                    QTest::mouseClick(swatch, Qt::LeftButton);
            }
            // The ring moves: the previous swatch has to lose it.
            EXPECT_EQ(ringed(form), QStringList{*c.clicked});
            EXPECT_EQ(tag->color(), c.stored); // nothing is written before confirm
        }
        form.confirmButton()->click();
        EXPECT_EQ(tag->name(), QString("Bug"));
        EXPECT_EQ(tag->color(), c.written);
        EXPECT_FALSE(store.viewContext()->hasChanges());
    }
}

TEST(TagManagementViewTest, CreateWritesTheChosenColourAndTheSwatchesComeInOrder) {
    PersistenceController store{true};
    TagManagementView form(store, nullptr);
    QStringList order;
    for (const ColorSwatch* swatch : form.swatches())
        order.append(swatch->colorName());
    // The first check ties the swatches to colorOptions(); the second pins that list itself, so
    // changing both together would still be noticed.
    EXPECT_EQ(order, TagManagementView::colorOptions());
    EXPECT_EQ(order,
              (QStringList{"red", "orange", "yellow", "green", "blue", "purple", "pink", "gray"}));
    // Blue is the choice before any click.
    EXPECT_EQ(ringed(form), QStringList{"blue"});
    // Counting from zero, index 5 is purple: red, orange, yellow, green and blue come before it.
    QTest::mouseClick(form.swatches()[5], Qt::LeftButton);
    form.nameField()->setText("Idea");
    form.confirmButton()->click();
    const QList<CDTag*> tags =
        store.viewContext()->fetch<CDTag>(FetchRequest{CDTag::Entity, {}, {}});
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0]->name(), QString("Idea"));
    EXPECT_EQ(tags[0]->color(), QString("purple"));
}

TEST(TagManagementViewTest, ColorForNameKnowsExactlyTheEightNames) {
    const QColor blue = TagManagementView::colorForName("blue");
    // Two names sharing a colour would leave the set smaller than the list of names.
    QSet<QRgb> distinct;
    for (const QString& name : TagManagementView::colorOptions())
        distinct.insert(TagManagementView::colorForName(name).rgb());
    EXPECT_EQ(distinct.size(), TagManagementView::colorOptions().size());
    // Lookup is exact: another case, another spelling, a trailing blank or a hex code all fall
    // back to blue.
    const QList<QString> blues{"", "Blue", "BLUE", "grey", "Gray", "purple ", "teal", "#ff0000"};
    for (const QString& name : blues)
        EXPECT_EQ(TagManagementView::colorForName(name), blue) << name.toStdString();
    // Shows that "grey" and "Gray" above really fell back, since the exact name gives another
    // colour.
    EXPECT_NE(TagManagementView::colorForName("gray"), blue);
    EXPECT_NE(TagManagementView::colorForName("red"), blue);
}

} // namespace
