// The library's query on a large store, side by side with the same query written by hand in
// SQL through the sqlite3 C API on the same file. Prints key=value lines, the last ratio=.
#include "Platform/Store/ObjectContext.h"
#include "Services/Storage/AppPaths.h"
#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"
#include "Services/Storage/PersistenceController.h"
#include "ViewModels/LibraryViewModel.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QRandomGenerator>

#include <sqlite3.h>

#include <algorithm>
#include <cstdio>
#include <vector>

namespace {

constexpr int captureCount = 100000;
constexpr int folderCount = 200;
constexpr int tagCount = 50;
// The searches are the prefixes of this text, from "s" to the whole of it: 13 characters, so 13
// queries a round.
const QString typed = "screenshot 14";

// Takes a copy, so sorting leaves the caller's samples in their order. The list must not be empty.
// 65 samples give index 32, the exact middle; an even count gives the upper of the two middle
// values.
double median(std::vector<double> values) {
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

// The generator starts from a fixed number, so the random draws repeat from one seeding to the
// next; the capture ids do not, as createUuid() makes new ones.
void seed() {
    PersistenceController store;
    QRandomGenerator random(7);
    QList<CDFolder*> folders;
    // The first 20 folders are roots and the rest hang below them by remainder: Folder 42 becomes
    // a child of Folder 2.
    for (int i = 0; i < folderCount; ++i)
        folders.append(store.createFolder("Folder " + QString::number(i),
                                          i >= 20 ? folders[i % 20] : nullptr));
    QList<CDTag*> tags;
    for (int i = 0; i < tagCount; ++i)
        tags.append(store.createTag("Tag " + QString::number(i), "blue"));
    const QStringList words{"Screenshot", "Recording", "Café", "Invoice", "Design review", "Bug"};
    const QDateTime start = QDateTime::fromSecsSinceEpoch(1700000000, Qt::UTC);
    for (int i = 0; i < captureCount; ++i) {
        auto* capture = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
        capture->setId(QUuid::createUuid());
        const QString word = words[random.bounded(words.size())];
        // The upper bounds are exclusive, giving 10 to 23 and 10 to 59, so both numbers have two
        // digits, as in "Screenshot 14.35 #7". The index at the end keeps titles distinct.
        capture->setTitle(word + " " + QString::number(random.bounded(10, 24)) + "." +
                          QString::number(random.bounded(10, 60)) + " #" + QString::number(i));
        // One minute apart, so no two captures share a createdAt and newest first has a single
        // possible order.
        capture->setCreatedAt(start.addSecs(i * 60));
        // One capture in five on average is a recording, which leaves about 80,000 screenshots.
        capture->setType(random.bounded(5) == 0 ? "recording" : "screenshot");
        capture->setWidth(2880);
        capture->setHeight(1800);
        capture->setIsFavorite(random.bounded(10) == 0);
        // With 200 folders a folder gets about 500 captures, of which some 400 are screenshots.
        capture->setFolder(folders[random.bounded(folderCount)]);
        // Draws zero, one or two tags; the same tag can come up twice for one capture.
        for (int t = random.bounded(3); t > 0; --t)
            capture->addTag(tags[random.bounded(tagCount)]);
    }
    // One save after the loop covers the whole batch instead of one for each capture.
    store.save();
}

// The same query, written by hand: type, folder by its id, title LIKE, newest first.
double handWrittenSql(const QString& folderID, bool withFolder, std::vector<double>& times,
                      int rounds) {
    sqlite3* db = nullptr;
    sqlite3_open_v2(AppPaths::storeFile().toUtf8().constData(), &db, SQLITE_OPEN_READONLY, nullptr);
    // The folder's row is looked up once, so the capture side can use its folder index.
    const char* sql = withFolder
                          ? "SELECT Z_PK, title FROM CDCapture WHERE folder = (SELECT Z_PK FROM "
                            "CDFolder WHERE id = ?2) AND type = ?1 AND title LIKE ?3 ESCAPE '\\' "
                            "ORDER BY createdAt DESC"
                          : "SELECT Z_PK, title FROM CDCapture WHERE title LIKE ?3 ESCAPE '\\' "
                            "ORDER BY createdAt DESC";
    sqlite3_stmt* statement = nullptr;
    sqlite3_prepare_v2(db, sql, -1, &statement, nullptr);
    long rows = 0;
    for (int round = 0; round < rounds; ++round) {
        for (qsizetype length = 1; length <= typed.size(); ++length) {
            QString pattern = typed.left(length);
            // The backslash goes first, or the ones put before % and _ would be doubled in turn.
            // "a_b" becomes "a\_b", which LIKE then matches literally.
            pattern.replace("\\", "\\\\").replace("%", "\\%").replace("_", "\\_");
            const QByteArray like = ("%" + pattern + "%").toUtf8();
            const QByteArray folder = folderID.toUtf8();
            QElapsedTimer timer;
            // The pattern is ready by now, so the time covers reset, binding and stepping through
            // the rows.
            timer.start();
            // A statement that has been stepped must be reset before it takes new bindings;
            // sqlite3 refuses them otherwise.
            sqlite3_reset(statement);
            if (withFolder) {
                sqlite3_bind_text(statement, 1, "screenshot", -1, SQLITE_STATIC);
                sqlite3_bind_text(statement, 2, folder.constData(), -1, SQLITE_TRANSIENT);
            }
            // Both statements call the pattern ?3, so this index fits either, though the search
            // over everything has no ?1 or ?2.
            sqlite3_bind_text(statement, 3, like.constData(), -1, SQLITE_TRANSIENT);
            while (sqlite3_step(statement) == SQLITE_ROW) {
                // The values are dropped, but reading them makes the loop fetch both columns of
                // the row.
                sqlite3_column_int64(statement, 0);
                sqlite3_column_text(statement, 1);
                ++rows;
            }
            times.push_back(double(timer.nsecsElapsed()) / 1e6);
        }
    }
    // The statement goes before the connection, as sqlite3_close refuses to close one that still
    // has statements.
    sqlite3_finalize(statement);
    sqlite3_close(db);
    return double(rows);
}

} // namespace

int main(int argc, char** argv) {
    QCoreApplication app(argc, argv);
    // An existing store file is used as it is, so the costly seeding happens on the first run and
    // later runs measure the same data.
    if (!QFileInfo::exists(AppPaths::storeFile()))
        seed();

    QElapsedTimer timer;
    timer.start();
    auto* store = new PersistenceController;
    const double openMs = double(timer.nsecsElapsed()) / 1e6;

    CDFolder* folder =
        store->viewContext()
            ->fetch<CDFolder>(FetchRequest{
                CDFolder::Entity, Predicate::fromFormat("name == %@", {QString("Folder 42")}), {}})
            .first();
    // The handwritten SQL compares the id as text, so its spelling matters: upper case, no braces.
    const QString folderID = folder->id()->toString(QUuid::WithoutBraces).toUpper();

    constexpr int rounds = 5;
    LibraryViewModel model(*store);
    std::vector<double> fetchTimes;
    std::vector<double> searchTimes;
    qsizetype matches = 0;
    // Two passes that mirror the two SQL statements: first screenshots in one folder, then all
    // captures with a null folder id. Each pass collects 5 rounds of 13 prefixes, 65 samples.
    for (int withFolder = 1; withFolder >= 0; --withFolder) {
        model.setFilterType(withFolder ? LibraryViewModel::FilterType::screenshots
                                       : LibraryViewModel::FilterType::all);
        model.setSelectedFolderID(withFolder ? *folder->id() : QUuid());
        for (int round = 0; round < rounds; ++round) {
            for (qsizetype length = 1; length <= typed.size(); ++length) {
                // Set before the timer restarts, so the sample holds the fetch and not the change
                // of query.
                model.setSearchQuery(typed.left(length));
                timer.restart();
                model.fetchCaptures();
                (withFolder ? fetchTimes : searchTimes)
                    .push_back(double(timer.nsecsElapsed()) / 1e6);
                matches += model.captures().size();
            }
        }
    }

    std::vector<double> sqlTimes;
    std::vector<double> sqlSearchTimes;
    handWrittenSql(folderID, true, sqlTimes, rounds);
    handWrittenSql(folderID, false, sqlSearchTimes, rounds);

    const double fetchMs = median(fetchTimes);
    const double sqlMs = median(sqlTimes);
    std::printf("captures=%d\nfolders=%d\ntags=%d\nkeystrokes=%lld\n", captureCount, folderCount,
                tagCount, static_cast<long long>(typed.size()));
    std::printf("open_ms=%.1f\n", openMs);
    std::printf("search_all_fetch_ms=%.2f\nsearch_all_sql_ms=%.2f\n", median(searchTimes),
                median(sqlSearchTimes));
    // The ratio comes from the folder pass alone; the search over everything is printed apart.
    // Above 1 the library is slower: 6 ms against 4 ms prints 1.500.
    std::printf("fetch_ms=%.3f\nsql_ms=%.3f\nratio=%.3f\n", fetchMs, sqlMs, fetchMs / sqlMs);
    (void)matches;
    return 0;
}
