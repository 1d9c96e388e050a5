/*
 * Runs LibraryViewModel against a PersistenceController filled with six captures and checks which
 * titles it lists, and in what order. The model fetches once when it is built; after that its
 * setters only store the filter, folder, tag, search text or sort order, and fetchCaptures applies
 * them together. Toggling a favourite saves and fetches by itself. The remaining tests cover
 * failing fetches and saves, where the messages go, and which changes send signals.
 */
#include "ViewModels/LibraryViewModel.h"

#include "Platform/Store/ObjectContext.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"
#include "Services/Storage/PersistenceController.h"

#include <QSignalSpy>

#include <gtest/gtest.h>
#include <sqlite3.h>

namespace {

using Filter = LibraryViewModel::FilterType;
using Sort = LibraryViewModel::SortOrder;

class LibraryViewModelTest : public testing::Test {
protected:
    // The captures are picked to tell the queries apart: one title has accents, one is empty, one
    // starts in lower case, and Holiday has no folder or tags. Changing any of them alters the
    // expected lists below.
    void SetUp() override {
        work = store.createFolder("Work", nullptr);
        home = store.createFolder("Home", nullptr);
        bug = store.createTag("Bug", "red");
        idea = store.createTag("Idea", "green");
        // Titles, days since the start, type, folder, tags, favourite.
        add("Login bug", 1, "screenshot", work, {bug}, true);
        add("Demo recording", 2, "recording", work, {idea}, false);
        add("Résumé draft", 3, "screenshot", home, {idea}, true);
        add("bug report", 4, "recording", home, {bug, idea}, true);
        add("", 5, "screenshot", work, {bug}, false);
        add("Holiday", 6, "screenshot", nullptr, {}, false);
        // Leaves the context without pending changes, which the favourites tests rely on. It also
        // puts the rows in the database, so a later change to one is an UPDATE.
        store.save();
    }

    // Inserts into the view context without saving; SetUp saves once for all six.
    void add(const QString& title, int day, const QString& type, CDFolder* folder,
             const QList<CDTag*>& tags, bool favorite) {
        auto* capture = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
        capture->setId(QUuid::createUuid());
        capture->setTitle(title);
        // Captures lie exactly one day apart, so a higher day is always newer and no two tie. UTC
        // keeps the local time zone out of it.
        capture->setCreatedAt(QDateTime::fromSecsSinceEpoch(1766000000 + day * 86400, Qt::UTC));
        capture->setType(type);
        capture->setFolder(folder);
        for (CDTag* tag : tags)
            capture->addTag(tag);
        capture->setIsFavorite(favorite);
    }

    static QStringList titles(const LibraryViewModel& model) {
        QStringList result;
        // A missing title shows as "<nil>", so it cannot pass for the capture whose title is
        // empty.
        for (const CDCapture* capture : model.captures())
            result.append(capture->title().value_or("<nil>"));
        return result;
    }

    // The folder and tag pointers below refer to records created by this store, and SetUp fills
    // them before each test.
    PersistenceController store;
    CDFolder* work = nullptr;
    CDFolder* home = nullptr;
    CDTag* bug = nullptr;
    CDTag* idea = nullptr;
};

struct QueryCase {
    Filter filter;
    const char* folder; // "work", "home" or none
    const char* tag;    // "bug", "idea" or none
    QString query;
    QStringList expected; // newest first
};

TEST_F(LibraryViewModelTest, FiltersFoldersTagsAndSearchNarrowTogether) {
    // Criteria combine with "and": recordings in Work tagged Bug give nothing, as the only
    // recording there is tagged Idea. Search ignores case and accents, so "resume" finds "Résumé
    // draft". Spaces count: " " drops "Holiday" and the empty title, and "bug " misses "Login
    // bug", which has nothing after the word. "%" is an ordinary character, not a wildcard.
    const QList<QueryCase> cases{
        {Filter::all,
         nullptr,
         nullptr,
         "",
         {"Holiday", "", "bug report", "Résumé draft", "Demo recording", "Login bug"}},
        {Filter::screenshots, nullptr, nullptr, "", {"Holiday", "", "Résumé draft", "Login bug"}},
        {Filter::recordings, nullptr, nullptr, "", {"bug report", "Demo recording"}},
        {Filter::favorites, nullptr, nullptr, "", {"bug report", "Résumé draft", "Login bug"}},
        {Filter::all, "work", nullptr, "", {"", "Demo recording", "Login bug"}},
        {Filter::all, nullptr, "idea", "", {"bug report", "Résumé draft", "Demo recording"}},
        {Filter::all, "work", "bug", "", {"", "Login bug"}},
        {Filter::all, "home", "bug", "", {"bug report"}},
        {Filter::all, nullptr, nullptr, "BUG", {"bug report", "Login bug"}},
        {Filter::all, nullptr, nullptr, "resume", {"Résumé draft"}},
        {Filter::all,
         nullptr,
         nullptr,
         " ",
         {"bug report", "Résumé draft", "Demo recording", "Login bug"}},
        {Filter::all, nullptr, nullptr, "bug ", {"bug report"}},
        {Filter::favorites, nullptr, nullptr, "bug", {"bug report", "Login bug"}},
        {Filter::screenshots, "work", "bug", "login", {"Login bug"}},
        {Filter::recordings, "work", "bug", "", {}},
        {Filter::all, nullptr, nullptr, "%", {}},
    };
    // One model serves all the cases, so each case has to set all four criteria, or it would
    // inherit those of the case before.
    LibraryViewModel model(store);
    for (const QueryCase& c : cases) {
        // A null id stands for no folder or tag filter.
        const auto id = [](const auto* record) { return record ? *record->id() : QUuid(); };
        model.setFilterType(c.filter);
        model.setSelectedFolderID(id(!c.folder                     ? nullptr
                                     : QString(c.folder) == "work" ? work
                                                                   : home));
        model.setSelectedTagID(id(!c.tag ? nullptr : QString(c.tag) == "bug" ? bug : idea));
        model.setSearchQuery(c.query);
        model.fetchCaptures();
        EXPECT_EQ(titles(model), c.expected)
            << LibraryViewModel::rawValue(c.filter).toStdString() << " folder "
            << (c.folder ? c.folder : "-") << " tag " << (c.tag ? c.tag : "-") << " query '"
            << c.query.toStdString() << "'";
    }
}

TEST_F(LibraryViewModelTest, SortOrdersAndTheirNames) {
    LibraryViewModel model(store);
    // Names sort with capitals before lower case, so "bug report" comes after "Résumé draft", and
    // the empty title comes first. Newest first is missing here because the query test above runs
    // in that order without setting it.
    const QList<std::pair<Sort, QStringList>> cases{
        {Sort::dateAscending,
         {"Login bug", "Demo recording", "Résumé draft", "bug report", "", "Holiday"}},
        {Sort::nameAscending,
         {"", "Demo recording", "Holiday", "Login bug", "Résumé draft", "bug report"}},
        {Sort::nameDescending,
         {"bug report", "Résumé draft", "Login bug", "Holiday", "Demo recording", ""}},
    };
    for (const auto& [order, expected] : cases) {
        model.setSortOrder(order);
        model.fetchCaptures();
        EXPECT_EQ(titles(model), expected) << LibraryViewModel::rawValue(order).toStdString();
    }
    QStringList names;
    for (Sort order : LibraryViewModel::allSortOrders())
        names.append(LibraryViewModel::rawValue(order));
    for (Filter filter : LibraryViewModel::allFilterTypes())
        names.append(LibraryViewModel::rawValue(filter));
    // Fixes the order of both lists as well as the wording: four sort orders, then four filters.
    EXPECT_EQ(names, (QStringList{"Newest First", "Oldest First", "Name A-Z", "Name Z-A", "All",
                                  "Screenshots", "Recordings", "Favorites"}));
}

TEST_F(LibraryViewModelTest, AFailedFetchPrintsItsLineAndEmptiesTheList) {
    LibraryViewModel model(store);
    // No fetch was called here: the constructor has already loaded all six.
    ASSERT_EQ(model.captures().size(), 6);
    model.setFilterType(Filter::favorites);
    // Makes fetches on this context fail with this text until it is cleared below.
    store.viewContext()->setFetchFailure(QString("the disk went away"));
    testing::internal::CaptureStdout();
    model.fetchCaptures();
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
              "Failed to fetch captures: the disk went away\n");
    // The six captures from the first fetch are dropped, not kept as a stale list.
    EXPECT_TRUE(model.captures().isEmpty());
    EXPECT_EQ(model.filterType(), Filter::favorites);

    store.viewContext()->setFetchFailure(std::nullopt);
    testing::internal::CaptureStdout();
    model.fetchCaptures();
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    // Three and not six: the favourites filter set before the failure is still in force.
    EXPECT_EQ(model.captures().size(), 3);
}

TEST_F(LibraryViewModelTest, AnEmptyLibraryFetchesQuietly) {
    // A store of its own, because the fixture's has already been filled by SetUp.
    PersistenceController empty(true);
    // Capturing has to start before the model is built, since the constructor does the fetch.
    testing::internal::CaptureStdout();
    LibraryViewModel model(empty);
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    EXPECT_TRUE(model.captures().isEmpty());
}

TEST_F(LibraryViewModelTest, ObserversHearOnlyRealChanges) {
    LibraryViewModel model(store);
    // The spies are attached after construction, so the first fetch is not counted.
    QSignalSpy captures(&model, &LibraryViewModel::capturesChanged);
    QSignalSpy query(&model, &LibraryViewModel::searchQueryChanged);
    QSignalSpy folder(&model, &LibraryViewModel::selectedFolderIDChanged);
    QSignalSpy selection(&model, &LibraryViewModel::selectedCapturesChanged);

    model.fetchCaptures(); // the same records in the same order
    model.setSearchQuery("");
    // A null id is what the model already holds, so this is no change.
    model.setSelectedFolderID(QUuid());
    EXPECT_EQ(captures.count() + query.count() + folder.count(), 0);

    model.setSearchQuery("bug"); // setting alone never fetches
    EXPECT_EQ(query.count(), 1);
    EXPECT_EQ(captures.count(), 0);
    model.fetchCaptures();
    // The list went from six captures to the two with "bug" in the title, reported by one signal.
    EXPECT_EQ(captures.count(), 1);

    // These ids belong to no capture; the model selects them without looking them up.
    const QUuid first = QUuid::createUuid();
    model.selectCapture(first, false);
    model.selectCapture(first, false);
    EXPECT_EQ(selection.count(), 1);
    const QUuid second = QUuid::createUuid();
    // With false the new id replaces the selection; with true, below, it joins it.
    model.selectCapture(second, false);
    EXPECT_EQ(model.selectedCaptures(), QSet<QUuid>{second});
    model.selectCapture(first, true);
    EXPECT_EQ(model.selectedCaptures(), (QSet<QUuid>{first, second}));
}

TEST_F(LibraryViewModelTest, UnfavouritingUnderTheFavouritesFilterDropsTheRecord) {
    LibraryViewModel model(store);
    model.setFilterType(Filter::favorites);
    model.fetchCaptures();
    ASSERT_EQ(titles(model), (QStringList{"bug report", "Résumé draft", "Login bug"}));
    // Index 1 is "Résumé draft". The test does not fetch afterwards, so the shorter list shows
    // that the toggle did.
    model.toggleFavorite(model.captures()[1]);
    EXPECT_EQ(titles(model), (QStringList{"bug report", "Login bug"}));
    // The toggle has also saved the change.
    EXPECT_FALSE(store.viewContext()->hasChanges());
}

TEST_F(LibraryViewModelTest, AFavouriteWhoseSaveFailsIsReportedAndStaysPending) {
    LibraryViewModel model(store);
    sqlite3* db = nullptr;
    // A second connection to the database file that the store uses, so that a rule can be planted
    // behind the store's back.
    ASSERT_EQ(sqlite3_open(AppPaths::storeFile().toUtf8().constData(), &db), SQLITE_OK);
    // From here on SQLite aborts every update of the capture table with this message, so the save
    // inside toggleFavorite fails.
    ASSERT_EQ(sqlite3_exec(db,
                           "CREATE TRIGGER refuse BEFORE UPDATE ON CDCapture "
                           "BEGIN SELECT RAISE(ABORT, 'read-only today'); END",
                           nullptr, nullptr, nullptr),
              SQLITE_OK);
    // Holiday is the newest capture, so it comes first, and it is not yet a favourite.
    CDCapture* holiday = model.captures().first();
    testing::internal::CaptureStderr();
    testing::internal::CaptureStdout();
    model.toggleFavorite(holiday);
    // Save errors go to stderr, unlike fetch errors, which are printed to stdout.
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "");
    const std::string errors = testing::internal::GetCapturedStderr();
    // Searching backwards from position 0 can match only at the very start, so this checks the
    // prefix.
    EXPECT_EQ(errors.rfind("Failed to save changes: ", 0), 0u) << errors;
    EXPECT_NE(errors.find("read-only today"), std::string::npos) << errors;
    // The change is not rolled back: the record keeps its new value in memory and waits for
    // another save.
    EXPECT_TRUE(holiday->isFavorite());
    EXPECT_TRUE(store.viewContext()->hasChanges());

    // The trigger has to go before the next save, or that save would be refused too.
    ASSERT_EQ(sqlite3_exec(db, "DROP TRIGGER refuse", nullptr, nullptr, nullptr), SQLITE_OK);
    sqlite3_close(db);
    store.save();
    // A second controller loads the record from the database, so the check below proves that the
    // retried save was written and not just held in memory.
    PersistenceController reopened;
    const QList<CDCapture*> saved = reopened.viewContext()->fetch<CDCapture>(FetchRequest{
        CDCapture::Entity, Predicate::fromFormat("title == %@", {QString("Holiday")}), {}});
    ASSERT_EQ(saved.size(), 1);
    EXPECT_TRUE(saved.first()->isFavorite());
}

} // namespace
