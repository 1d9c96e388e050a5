/*
 * Runs an object context over a SQLite file through inserts, edits, deletes, fetches and saves,
 * and checks what it shows before and after saving. A typical test opens a context, changes
 * objects through the pointers it hands out, saves, then opens a second context on the same path
 * to see what reached the disk. The contexts and the raw SQL helper share that one path, so a
 * reopened context shows saved work and nothing still pending. The live fetch test depends on the
 * Qt event loop instead: its signals are counted after events have been processed.
 */
#include "Platform/Store/ObjectContext.h"

#include "Platform/Store/LiveFetch.h"
#include "Platform/Store/ManagedObject.h"
#include "Platform/Store/SqliteStore.h"
#include "Platform/Store/StoreError.h"
#include "support/TestEnvironment.h"

#include <QCoreApplication>
#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// A small model of its own: nodes in a tree (children cascade), labels on nodes.
StoreModel treeModel() {
    using A = AttributeType;
    // Deleting a node takes its children along, while deleting a child merely unlinks it from its
    // parent. Only parent carries the trailing true, and it is the link whose cycles the tests
    // expect to be refused.
    EntityDescription node{"Node",
                           {{"name", A::String, QString("unnamed")}, {"rank", A::Int32, qint32(0)}},
                           {{"parent", "Node", false, DeleteRule::Nullify, "children", true},
                            {"children", "Node", true, DeleteRule::Cascade, "parent"},
                            {"labels", "Label", true, DeleteRule::Nullify, "nodes"}},
                           {}};
    // Both ends of the node-label link nullify, so a label outlives the nodes it was on and the
    // reverse.
    EntityDescription label{"Label",
                            {{"text", A::String, {}}},
                            {{"nodes", "Node", true, DeleteRule::Nullify, "labels"}},
                            {}};
    return StoreModel{{node, label}};
}

// Contexts and execOnFile must agree on this path, since the tests pass data from one to the other
// through the file.
QString storePath() {
    return TestEnvironment::currentTestRoot() + "/tree.sqlite";
}

// The store and the context get the same model, built by the same function. Each call makes a
// separate context, so objects from one must not be compared by pointer with objects from another.
std::unique_ptr<ObjectContext> openContext() {
    return std::make_unique<ObjectContext>(treeModel(),
                                           SqliteStore::open(storePath(), treeModel()));
}

// Keeps the order of the fetch, so comparisons also check sorting. A nil name becomes "<nil>",
// which keeps it apart from an empty string.
QStringList names(const QList<ManagedObject*>& objects) {
    QStringList result;
    for (const ManagedObject* object : objects)
        result.append(object->value("name").isValid() ? object->value("name").toString() : "<nil>");
    return result;
}

// With no arguments it asks for all nodes, unsorted.
FetchRequest nodes(std::optional<Predicate> predicate = {}, QList<SortDescriptor> sort = {}) {
    return FetchRequest{"Node", std::move(predicate), std::move(sort)};
}

// Works on the file through its own connection, behind the back of any open context. It returns
// void because ASSERT_EQ leaves the function with a plain return; a failed open ends this helper,
// not the calling test.
void execOnFile(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(storePath().toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    const int rc = sqlite3_exec(db, sql, nullptr, nullptr, &error);
    // The message stays null when the SQL succeeds, hence the fallback; sqlite3_free accepts null.
    EXPECT_EQ(rc, SQLITE_OK) << (error ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(ObjectContextTest, OneObjectPerRowWithAStableIdentifier) {
    auto context = openContext();
    ManagedObject* node = context->insert("Node");
    // Taken before the save so it can be compared afterwards: a row ID of 0 means not yet stored,
    // and saving fills it in without disturbing the object ID.
    const quint64 id = node->objectID();
    EXPECT_EQ(node->rowID(), 0);
    EXPECT_EQ(context->fetch(nodes()), QList<ManagedObject*>{node});
    context->save();
    EXPECT_GT(node->rowID(), 0);
    EXPECT_EQ(node->objectID(), id);
    // The lists hold pointers, so equality means the very same objects in the same order, not
    // merely equal contents.
    EXPECT_EQ(context->fetch(nodes()), context->fetch(nodes()));
    EXPECT_EQ(context->fetch(nodes()).first(), node);
}

TEST(ObjectContextTest, FetchesSeePendingInsertsChangesAndDeletes) {
    auto context = openContext();
    ManagedObject* a = context->insert("Node");
    a->setValue("name", QString("a"));
    ManagedObject* b = context->insert("Node");
    b->setValue("name", QString("b"));
    context->save();

    // Fetches afresh on each call, so the same question can be asked again after every edit.
    const auto named = [&](const char* name) {
        return names(context->fetch(nodes(Predicate::fromFormat("name == %@", {QString(name)}))));
    };
    ManagedObject* c = context->insert("Node");
    c->setValue("name", QString("c"));
    EXPECT_EQ(named("c"), QStringList{"c"});
    a->setValue("name", QString("z"));
    // The row on disk still says "a" at this point. A fetch that relied on SQLite alone would
    // return it here and miss "z" on the next line; the pending value has to decide both.
    EXPECT_EQ(named("a"), QStringList{});
    EXPECT_EQ(named("z"), QStringList{"z"});
    context->deleteObject(b);
    EXPECT_EQ(named("b"), QStringList{});
    // The renamed node keeps its place as the first stored row, and the unsaved one follows the
    // stored ones. The reopened context gives the same order once "c" has a row of its own.
    EXPECT_EQ(names(context->fetch(nodes())), (QStringList{"z", "c"}));
    EXPECT_TRUE(context->hasChanges());
    context->save();
    EXPECT_FALSE(context->hasChanges());

    auto reopened = openContext();
    EXPECT_EQ(names(reopened->fetch(nodes())), (QStringList{"z", "c"}));
}

TEST(ObjectContextTest, SortsByKeyWithNilFirstAndKeepsStoreOrderForTies) {
    auto context = openContext();
    // Insertion order matters here: nothing is saved, so ties on rank must come out in the order
    // of this list.
    const QList<std::pair<QVariant, int>> rows{
        {QString("b"), 2}, {QVariant(), 1}, {QString("a"), 2}, {QString("c"), 1}};
    for (const auto& [name, rank] : rows) {
        ManagedObject* node = context->insert("Node");
        // The invalid QVariant replaces the default "unnamed" with nil; leaving the call out would
        // not.
        node->setValue("name", name);
        node->setValue("rank", rank);
    }
    EXPECT_EQ(names(context->fetch(nodes({}, {{"name", true}}))),
              (QStringList{"<nil>", "a", "b", "c"}));
    EXPECT_EQ(names(context->fetch(nodes({}, {{"name", false}}))),
              (QStringList{"c", "b", "a", "<nil>"}));
    // Rank 1 gives nil then "c", rank 2 gives "b" then "a". Having "b" before "a" shows that ties
    // follow insertion, not the name.
    EXPECT_EQ(names(context->fetch(nodes({}, {{"rank", true}}))),
              (QStringList{"<nil>", "c", "b", "a"}));
    EXPECT_THROW(context->fetch(nodes({}, {{"nothing", true}})), StoreError);
}

TEST(ObjectContextTest, InversesStayInStep) {
    auto context = openContext();
    ManagedObject* parent = context->insert("Node");
    ManagedObject* other = context->insert("Node");
    ManagedObject* child = context->insert("Node");
    ManagedObject* label = context->insert("Label");

    // Each step changes one side of a link and reads the other side, so an inverse that is not
    // kept up shows at once.
    child->setObject("parent", parent);
    EXPECT_EQ(parent->objects("children"), QSet<ManagedObject*>{child});
    // A to-one link holds a single parent, so the move must also take the child out of the old
    // parent's set.
    child->setObject("parent", other);
    EXPECT_TRUE(parent->objects("children").isEmpty());
    EXPECT_EQ(other->objects("children"), QSet<ManagedObject*>{child});
    other->removeObject("children", child);
    EXPECT_EQ(child->object("parent"), nullptr);
    parent->addObject("children", child);
    EXPECT_EQ(child->object("parent"), parent);

    label->addObject("nodes", child);
    EXPECT_EQ(child->objects("labels"), QSet<ManagedObject*>{label});
    child->removeObject("labels", label);
    EXPECT_TRUE(label->objects("nodes").isEmpty());
    // Puts the label back so that the save has a many-to-many link to store.
    child->addObject("labels", label);
    context->save();

    auto reopened = openContext();
    const QList<ManagedObject*> all = reopened->fetch(nodes());
    ManagedObject* again = reopened->fetch(FetchRequest{"Label", {}, {}}).first();
    // Stops before the indexing below could run past the end. The unsorted fetch returns insertion
    // order: all[0] is parent, all[1] other and all[2] child.
    ASSERT_EQ(all.size(), 3);
    EXPECT_EQ(all[2]->object("parent"), all[0]);
    EXPECT_EQ(all[0]->objects("children"), QSet<ManagedObject*>{all[2]});
    EXPECT_EQ(again->objects("nodes"), QSet<ManagedObject*>{all[2]});
}

TEST(ObjectContextTest, AnAcyclicLinkRefusesItselfAndDescendants) {
    auto context = openContext();
    ManagedObject* root = context->insert("Node");
    ManagedObject* middle = context->insert("Node");
    ManagedObject* leaf = context->insert("Node");
    middle->setObject("parent", root);
    leaf->setObject("parent", middle);
    // Covers a node as its own parent, its child and its grandchild. The refused call must also
    // leave the link as it was, here nil.
    for (ManagedObject* refused : {root, middle, leaf}) {
        EXPECT_THROW(root->setObject("parent", refused), StoreError);
        EXPECT_EQ(root->object("parent"), nullptr);
    }
    // The same cycle built from the to-many side: root as a child of leaf would make leaf the
    // parent of root.
    EXPECT_THROW(leaf->addObject("children", root), StoreError);
    EXPECT_NO_THROW(leaf->setObject("parent", root)); // moving up the tree is fine
}

TEST(ObjectContextTest, CascadeReachesAnyDepth) {
    auto context = openContext();
    ManagedObject* root = context->insert("Node");
    ManagedObject* label = context->insert("Label");
    ManagedObject* parent = root;
    // Each new node hangs under the last, giving a chain 5000 levels deep. A cascade that called
    // itself once per level would need as many stack frames.
    for (int depth = 0; depth < 5000; ++depth) {
        ManagedObject* child = context->insert("Node");
        child->setObject("parent", parent);
        child->addObject("labels", label);
        parent = child;
    }
    // Shares the label but sits outside the chain, so it shows that the cascade follows children
    // and does not spread through labels.
    ManagedObject* survivor = context->insert("Node");
    survivor->addObject("labels", label);
    context->save();

    context->deleteObject(root);
    EXPECT_EQ(context->fetch(nodes()), QList<ManagedObject*>{survivor});
    EXPECT_EQ(label->objects("nodes"), QSet<ManagedObject*>{survivor});
    // After the loop parent points at the deepest node. The pointer is still used here, after the
    // delete and before the save.
    EXPECT_TRUE(parent->isDeleted());
    context->save();

    auto reopened = openContext();
    ASSERT_EQ(reopened->fetch(nodes()).size(), 1);
    EXPECT_EQ(reopened->fetch(FetchRequest{"Label", {}, {}}).first()->objects("nodes").size(), 1);
}

TEST(ObjectContextTest, AFailedSaveRollsBackAndKeepsEverythingPending) {
    auto context = openContext();
    ManagedObject* kept = context->insert("Node");
    kept->setValue("name", QString("kept"));
    context->save();
    // The trigger refuses new Node rows but lets updates through, so the save below holds one
    // change that could succeed and one that cannot.
    execOnFile(
        "CREATE TRIGGER refuse BEFORE INSERT ON Node BEGIN SELECT RAISE(ABORT, 'refused'); END");

    kept->setValue("name", QString("renamed"));
    ManagedObject* fresh = context->insert("Node");
    fresh->setValue("name", QString("fresh"));
    try {
        context->save();
        ADD_FAILURE() << "the save went through";
    } catch (const StoreError& error) {
        // SQLite's own message has to reach the caller inside the error's description.
        EXPECT_TRUE(error.description().contains("refused")) << error.description().toStdString();
    }
    EXPECT_TRUE(context->hasChanges());
    // The failed insert must not leave a row ID behind, or the object would look stored.
    EXPECT_EQ(fresh->rowID(), 0);
    EXPECT_EQ(names(context->fetch(nodes())), (QStringList{"renamed", "fresh"}));
    {
        auto onDisk = openContext(); // the rename was rolled back with the insert
        EXPECT_EQ(names(onDisk->fetch(nodes())), QStringList{"kept"});
    }

    // With the trigger gone, the same pending changes are saved without being made again.
    execOnFile("DROP TRIGGER refuse");
    context->save();
    EXPECT_FALSE(context->hasChanges());
    auto reopened = openContext();
    EXPECT_EQ(names(reopened->fetch(nodes())), (QStringList{"renamed", "fresh"}));
}

TEST(ObjectContextTest, ValuesMustFitTheirAttribute) {
    auto context = openContext();
    ManagedObject* node = context->insert("Node");
    EXPECT_EQ(node->value("name").toString(), "unnamed");
    // The shifted value is 2147483648, one more than a 32-bit integer can hold. Text and booleans
    // are refused for rank too, rather than converted.
    const QList<std::pair<const char*, QVariant>> refused{
        {"name", 3}, {"rank", QString("3")}, {"rank", qint64(1) << 31}, {"rank", true}};
    for (const auto& [attribute, value] : refused)
        EXPECT_THROW(node->setValue(attribute, value), StoreError) << attribute;
    EXPECT_THROW(node->setValue("missing", 1), StoreError);
    // The call reads a to-one link, and children is to-many.
    EXPECT_THROW(node->object("children"), StoreError);
    // The lowest 32-bit value, -2147483648, is accepted although it arrives as a 64-bit variant:
    // the range decides, not the width of the type.
    node->setValue("rank", qint64(-(qint64(1) << 31)));
    EXPECT_EQ(node->value("rank").toLongLong(), -(qint64(1) << 31));
    EXPECT_THROW(context->insert("Nothing"), StoreError);
}

TEST(ObjectContextTest, ALiveFetchSignalsOnlyWhenItsOutcomeDiffers) {
    auto context = openContext();
    ManagedObject* top = context->insert("Node");
    top->setValue("name", QString("top"));
    ManagedObject* inner = context->insert("Node");
    inner->setObject("parent", top);
    // Runs whatever the setup queued before the live fetch exists, so it cannot add to the count.
    QCoreApplication::processEvents();

    LiveFetch live(context.get(), nodes(Predicate::fromFormat("parent == nil"), {{"name", true}}));
    QSignalSpy spy(&live, &LiveFetch::resultsChanged);
    // The first results are there without a turn of the event loop.
    EXPECT_EQ(live.results(), QList<ManagedObject*>{top});

    inner->setValue("name", QString("inner")); // not in the result
    context->insert("Label");
    // Events must be processed before each count: signals come after the edits, gathered into one.
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 0);

    top->setValue("name", QString("renamed")); // in the result, changed in place
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 1);

    ManagedObject* second = context->insert("Node");
    second->setValue("name", QString("a"));
    second->setValue("rank", 1); // many edits, one signal
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 2);
    // The new node has no parent and so belongs to the result; "a" sorts before "renamed".
    EXPECT_EQ(live.results(), (QList<ManagedObject*>{second, top}));

    context->deleteObject(second);
    QCoreApplication::processEvents();
    EXPECT_EQ(spy.count(), 3);
    EXPECT_EQ(live.results(), QList<ManagedObject*>{top});
}

} // namespace
