/*
 * Tests what a persistence controller writes to its store file and what a later controller reads
 * back from it. The usual pattern is to change records through one controller in an inner block,
 * let it close, then open a second on the same file and compare. Failures are staged from outside,
 * by running SQL on the file over a separate SQLite connection or by overwriting its bytes.
 * Several tests count on starting without a store file.
 */
#include "Services/Storage/PersistenceController.h"

#include "Models/CaptureItem.h"
#include "Platform/Store/ObjectContext.h"
#include "Platform/Store/SqliteStore.h"
#include "Platform/Store/StoreError.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

// Fetches each record of type T by leaving the predicate empty. Callers that pass no sort and
// index the result rely on insertion order.
template <typename T>
QList<T*> all(PersistenceController& store, QList<SortDescriptor> sort = {}) {
    return store.viewContext()->fetch<T>(FetchRequest{T::Entity, {}, std::move(sort)});
}

// EXPECT_TRUE is used because GoogleTest's ASSERT macros return without a value and so don't
// compile in a function that returns one.
QByteArray fileBytes(const QString& path) {
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return file.readAll();
}

// Works on the store file behind the controller's back, through its own connection. sqlite3_open
// creates a missing file, which the case with another program's database depends on.
void execOnStore(const char* sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(AppPaths::storeFile().toUtf8().constData(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, &error), SQLITE_OK) << (error ? error : "");
    // The message is allocated by SQLite and must be freed with its own function, which accepts
    // the null left by a successful call.
    sqlite3_free(error);
    sqlite3_close(db);
}

TEST(PersistenceControllerTest, NewRecordsReadTheirDefaultsBeforeAndAfterASave) {
    {
        PersistenceController store;
        EXPECT_TRUE(QFileInfo::exists(AppPaths::storeFile()));
        auto* plain = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
        auto* untitled = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
        // An explicit nil replaces the default "", so the two captures differ only in their title.
        untitled->setTitle(std::nullopt);
        store.viewContext()->insert<CDTag>(CDTag::Entity);
        store.viewContext()->insert<CDFolder>(CDFolder::Entity);
        for (const CDCapture* capture : {plain}) {
            EXPECT_EQ(capture->title(), QString(""));
            EXPECT_EQ(capture->type(), QString("screenshot"));
            EXPECT_EQ(capture->width(), 0);
            EXPECT_FALSE(capture->isFavorite());
            EXPECT_EQ(capture->id(), std::nullopt);
            EXPECT_EQ(capture->thumbnailURL(), std::nullopt);
        }
        store.save();
    }
    // The first controller closed with its block, so these values come from the file and not from
    // records still in memory.
    PersistenceController reopened;
    const QList<CDCapture*> captures = all<CDCapture>(reopened);
    ASSERT_EQ(captures.size(), 2);
    EXPECT_EQ(captures[0]->title(), QString(""));
    EXPECT_EQ(captures[1]->title(), std::nullopt); // nil stays apart from ""
    EXPECT_EQ(captures[0]->type(), QString("screenshot"));
    EXPECT_EQ(captures[0]->height(), 0);
    EXPECT_FALSE(captures[0]->isFavorite());
    EXPECT_EQ(captures[0]->createdAt(), std::nullopt);
    EXPECT_EQ(all<CDTag>(reopened).first()->color(), QString("blue"));
    EXPECT_EQ(all<CDFolder>(reopened).first()->name(), QString(""));
}

TEST(PersistenceControllerTest, DeletingAFolderTakesItsSubtreeAndLeavesCapturesUnfiled) {
    // The id is copied out because the first store is gone by the time its tag has to be
    // recognised in the second.
    QUuid keptTag;
    {
        PersistenceController store;
        CDFolder* top = store.createFolder("Top", nullptr);
        CDFolder* middle = store.createFolder("Middle", top);
        CDFolder* bottom = store.createFolder("Bottom", middle);
        CDFolder* other = store.createFolder("Other", nullptr);
        EXPECT_EQ(top->childFolders(), QSet<CDFolder*>{middle});
        CDTag* dropped = store.createTag("Dropped", "red");
        CDTag* kept = store.createTag("Kept", "");
        keptTag = *kept->id();
        // Each capture is titled after its folder, so once the folders are deleted the title still
        // tells where it was filed.
        for (CDFolder* folder : {top, middle, bottom, other}) {
            auto* capture = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
            capture->setTitle(*folder->name());
            capture->setFolder(folder);
            capture->addTag(dropped);
            capture->addTag(kept);
        }
        store.save();
        // No save follows in the test, so both deletes have to reach the file without one.
        store.deleteFolder(top);
        store.deleteTag(dropped);
    }
    PersistenceController reopened;
    const QList<CDFolder*> folders = all<CDFolder>(reopened);
    ASSERT_EQ(folders.size(), 1);
    EXPECT_EQ(folders[0]->name(), QString("Other"));
    const QList<CDCapture*> captures = all<CDCapture>(reopened);
    ASSERT_EQ(captures.size(), 4);
    for (const CDCapture* capture : captures) {
        // Deleting Top also removes Middle and Bottom, so three captures end up with no folder and
        // only the one titled "Other" keeps its own. All four lose the dropped tag and keep the
        // other.
        const bool filed = capture->title() == QString("Other");
        EXPECT_EQ(capture->folder(), filed ? folders[0] : nullptr)
            << capture->title()->toStdString();
        ASSERT_EQ(capture->tags().size(), 1);
        EXPECT_EQ((*capture->tags().begin())->id(), keptTag);
    }
    const QList<CDTag*> tags = all<CDTag>(reopened);
    ASSERT_EQ(tags.size(), 1);
    EXPECT_EQ(tags[0]->color(), QString("")); // stored unchanged
    EXPECT_EQ(tags[0]->captures().size(), 4);
}

TEST(PersistenceControllerTest, AFolderCannotMoveIntoItsOwnSubtree) {
    PersistenceController store;
    CDFolder* top = store.createFolder("Top", nullptr);
    CDFolder* child = store.createFolder("Child", top);
    CDFolder* grandchild = store.createFolder("Grandchild", child);
    // The folder itself, its child and its grandchild would each close a loop. The grandchild
    // shows that looking at direct children alone is not enough.
    for (CDFolder* refused : {top, child, grandchild})
        EXPECT_THROW(top->setParentFolder(refused), StoreError);
    EXPECT_EQ(top->parentFolder(), nullptr);
    // A refused move must leave nothing behind: no parent, and no change that a later save would
    // write.
    EXPECT_FALSE(store.viewContext()->hasChanges());
}

TEST(PersistenceControllerTest, ACreateWhoseSaveFailsStaysPendingUntilALaterSave) {
    { PersistenceController first; }
    // The controller above exists only to create the tables, since a trigger needs CDFolder to be
    // there. From now on each insert into that table aborts.
    execOnStore("CREATE TRIGGER refuse BEFORE INSERT ON CDFolder "
                "BEGIN SELECT RAISE(ABORT, 'disk says no'); END");
    PersistenceController store;
    EXPECT_THROW(store.createFolder("Pending", nullptr), StoreError);
    // The failed save does not roll the record back. It stays in the context, and fetches still
    // return it.
    EXPECT_TRUE(store.viewContext()->hasChanges());
    ASSERT_EQ(all<CDFolder>(store).size(), 1);
    EXPECT_EQ(all<CDFolder>(store).first()->name(), QString("Pending"));
    // Unlike createFolder, this call reports the failed save through its result and does not
    // throw.
    EXPECT_FALSE(store.saveReportingFailure());

    execOnStore("DROP TRIGGER refuse");
    // With the trigger gone, the same pending record is written. The reopened store holds exactly
    // one folder, so the failed attempts left no duplicates.
    EXPECT_TRUE(store.saveReportingFailure());
    EXPECT_FALSE(store.viewContext()->hasChanges());
    PersistenceController reopened;
    ASSERT_EQ(all<CDFolder>(reopened).size(), 1);
}

TEST(PersistenceControllerTest, AnInMemoryStoreWritesNothing) {
    {
        PersistenceController store(true);
        store.createFolder("Gone", nullptr);
        store.createTag("Gone", "green");
        EXPECT_EQ(all<CDFolder>(store).size(), 1);
    }
    EXPECT_FALSE(QFileInfo::exists(AppPaths::storeFile()));
    // A second in-memory store starts empty, so it shares nothing with the first.
    PersistenceController next(true);
    EXPECT_TRUE(all<CDFolder>(next).isEmpty());
    EXPECT_TRUE(all<CDTag>(next).isEmpty());
}

TEST(PersistenceControllerTest, AddCaptureStoresTheSavedItem) {
    // The time ends in 123 ms, so a store that kept only whole seconds would fail the comparison
    // after reopening.
    const QDateTime created = QDateTime::fromMSecsSinceEpoch(1766100000123, Qt::UTC);
    CaptureItem withThumbnail;
    withThumbnail.title = "Screenshot 1.png";
    withThumbnail.createdAt = created;
    withThumbnail.fileURL = QUrl::fromLocalFile("/data/Captures/Screenshot 1.png");
    withThumbnail.thumbnailURL = QUrl::fromLocalFile("/data/Thumbnails/Screenshot 1.png");
    withThumbnail.type = CaptureType::recording;
    withThumbnail.width = 2880;
    withThumbnail.height = 1800;
    CaptureItem without = withThumbnail;
    without.thumbnailURL.reset();
    QUuid firstID;
    {
        PersistenceController store;
        CDCapture* first = store.addCapture(withThumbnail);
        CDCapture* second = store.addCapture(without);
        ASSERT_TRUE(first->id() && second->id());
        // The second item is a copy of the first, id included, yet the records must differ, so
        // addCapture can't simply take over the item's id.
        EXPECT_NE(first->id(), second->id());
        firstID = *first->id();
        // addCapture saves by itself; nothing is left pending.
        EXPECT_FALSE(store.viewContext()->hasChanges());
    }
    PersistenceController reopened;
    const QList<CDCapture*> captures = all<CDCapture>(reopened);
    ASSERT_EQ(captures.size(), 2);
    EXPECT_EQ(captures[0]->id(), firstID);
    EXPECT_EQ(captures[0]->title(), QString("Screenshot 1.png"));
    EXPECT_EQ(captures[0]->createdAt(), created);
    // The record holds a plain local path with its space unescaped, not the text of a URL.
    EXPECT_EQ(captures[0]->fileURL(), QString("/data/Captures/Screenshot 1.png"));
    EXPECT_EQ(captures[0]->thumbnailURL(), QString("/data/Thumbnails/Screenshot 1.png"));
    EXPECT_EQ(captures[0]->type(), QString("recording"));
    EXPECT_EQ(captures[0]->width(), 2880);
    EXPECT_EQ(captures[0]->height(), 1800);
    EXPECT_EQ(captures[1]->thumbnailURL(), std::nullopt);
}

struct LoadFailure {
    const char* name;
    std::function<void()> prepare;
    // A piece of the regular expression matched against the error output, not the whole message.
    const char* reason;
};

// The process ends with status 1 and one clear line, and the file keeps every byte.
TEST(PersistenceControllerTest, AStoreThatFailsToLoadEndsTheProcessAndIsLeftAlone) {
    // The fast style forks here and runs just the tested statement in the child. The threadsafe
    // style would run the test again from its start in the child and prepare the files anew.
    GTEST_FLAG_SET(death_test_style, "fast");
    const QString path = AppPaths::storeFile();
    // The first case runs before any controller has made the folder, so it is created here.
    const auto writeFile = [&](const QByteArray& bytes) {
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(bytes);
    };
    // Each case leaves a file at the same path, so the later ones remove it first and build a
    // fresh database before spoiling it.
    const QList<LoadFailure> cases{
        {"not a database", [&] { writeFile(QByteArray(8192, 'x')); }, "file is not a database"},
        {"newer schema version",
         [&] {
             QFile::remove(path);
             {
                 PersistenceController store;
                 store.createFolder("Kept", nullptr);
             }
             execOnStore("PRAGMA user_version = 7");
         },
         "newer version of Lumeran"},
        {"another program's database",
         [&] {
             QFile::remove(path);
             // The result is a valid SQLite file that merely holds a foreign table, so it must be
             // refused for its content and not for its format.
             execOnStore("CREATE TABLE notes (text TEXT)");
         },
         "not a Lumeran store"},
        {"corrupt pages",
         [&] {
             QFile::remove(path);
             {
                 PersistenceController store;
                 // 300 titles of 200 characters come to at least 60,000 bytes, far more than the
                 // 16,384 left untouched below, so there are pages to damage.
                 for (int i = 0; i < 300; ++i) {
                     CaptureItem item;
                     item.title = QString(200, QChar(u'a' + i % 26));
                     store.addCapture(item);
                 }
             }
             // Moves the contents of the write-ahead log into the main file and empties the log.
             // Otherwise intact pages in the log could hide the damage.
             execOnStore("PRAGMA wal_checkpoint(TRUNCATE)");
             QByteArray bytes = fileBytes(path);
             // The first 12,288 bytes and the last 4,096 stay as they were, so the file still
             // starts like a proper database and the fault lies deeper in.
             for (qsizetype i = 4096 * 3; i < bytes.size() - 4096; ++i)
                 bytes[i] = char(0x5a);
             writeFile(bytes);
         },
         "could not be"},
    };
    for (const LoadFailure& c : cases) {
        SCOPED_TRACE(c.name);
        // A log left by the previous case would belong to a different database file.
        QFile::remove(path + "-wal");
        QFile::remove(path + "-shm");
        c.prepare();
        // Read after prepare and before the child process runs, so any byte the failed load
        // changed would show in the comparison afterwards.
        const QByteArray before = fileBytes(path);
        EXPECT_EXIT(PersistenceController{}, testing::ExitedWithCode(1),
                    std::string("^Core Data failed to load: .*") + c.reason);
        EXPECT_EQ(fileBytes(path), before);
    }
}

} // namespace
