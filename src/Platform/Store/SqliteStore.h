#pragma once

#include "Platform/Store/StoreModel.h"

#include <QList>
#include <QString>
#include <QVariant>

#include <memory>
#include <utility>
#include <vector>

class ManagedObject;
struct sqlite3;

// The SQLite file behind a context: one table per entity (its rows keyed by Z_PK, one column
// per attribute and per to-one relationship) and one link table per many-to-many pair. The
// schema version is SQLite's user_version. Every value is bound, never spliced into SQL.
class SqliteStore {
public:
    static constexpr int schemaVersion = 1;

    // Opens or creates the store at `path` (":memory:" for one that dies with the process).
    // Throws StoreError without writing anything when the file is not a database of ours or
    // of a newer schema version; the WAL journal is switched on only after these checks.
    static std::unique_ptr<SqliteStore> open(const QString& path, const StoreModel& model);
    ~SqliteStore();
    SqliteStore(const SqliteStore&) = delete;
    SqliteStore& operator=(const SqliteStore&) = delete;

    struct Row {
        qint64 rowID = 0;
        std::vector<QVariant> values;
        std::vector<qint64> toOne; // by relationship index; 0 is nil (and for to-many)
    };
    std::vector<Row> loadRows(int entityIndex) const;
    // (row of the owner entity, row of the destination) for a link table this entity owns.
    std::vector<std::pair<qint64, qint64>> loadLinks(int entityIndex, int relationship) const;

    // Whether a to-many relationship is kept in a link table owned by this side.
    static bool ownsLinks(const StoreModel& model, int entityIndex, int relationship);

    // Writes the changes in one transaction and gives inserted records their rows; on error
    // rolls back, takes the rows away again and throws StoreError.
    void save(const QList<ManagedObject*>& inserted, const QList<ManagedObject*>& updated,
              const QList<ManagedObject*>& deleted);

private:
    SqliteStore(sqlite3* db, const StoreModel& model, QString path);
    void createSchema();
    void exec(const QString& sql) const;

    sqlite3* m_db = nullptr;
    StoreModel m_model;
    QString m_path;
};
