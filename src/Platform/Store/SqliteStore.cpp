/*
 * Keeps records in an SQLite database, with a table per entity, a column per attribute and to-one
 * relationship, and link tables for many-to-many pairs. open() checks the schema version, creates
 * the tables in an empty database and configures the connection. loadRows() and loadLinks() return
 * values and row IDs, leaving the caller to connect the objects, and save() writes a set of
 * changes in one transaction. ownsLinks() picks the side that holds a pair's link table, and
 * creating, loading and saving must all follow it.
 */
#include "Platform/Store/SqliteStore.h"

#include "Platform/Store/ManagedObject.h"
#include "Platform/Store/StoreError.h"

#include <QDateTime>
#include <QUuid>

#include <sqlite3.h>

#include <map>
#include <memory>

namespace {

// Doubles embedded quotes as SQL requires for identifiers: a"b becomes "a""b". Names can't be
// bound as parameters, so they must pass through here before they are joined into SQL.
QString quoted(const QString& name) {
    return '"' + QString(name).replace('"', "\"\"") + '"';
}

// The result is already quoted, for example "Album_tags" with its quotes, so it must not be quoted
// again or extended.
QString linkTable(const EntityDescription& entity, const RelationshipDescription& relationship) {
    return quoted(entity.name + "_" + relationship.name);
}

// One prepared statement, finalized when it goes out of scope.
class Statement {
public:
    Statement(sqlite3* db, const QString& sql)
        : m_db(db) {
        const QByteArray text = sql.toUtf8();
        if (sqlite3_prepare_v2(db, text.constData(), int(text.size()), &m_statement, nullptr) !=
            SQLITE_OK)
            fail();
    }
    ~Statement() { sqlite3_finalize(m_statement); }
    // A copy would finalize the same statement twice.
    Statement(const Statement&) = delete;
    Statement& operator=(const Statement&) = delete;

    // Parameter indices count from 1, while those of column() count from 0. The formats written
    // here must stay in step with what column() reads back.
    void bind(int index, const QVariant& value, AttributeType type) {
        int rc = SQLITE_OK;
        if (!value.isValid()) {
            rc = sqlite3_bind_null(m_statement, index);
        } else {
            switch (type) {
            case AttributeType::String:
                rc = bindText(index, value.toString());
                break;
            case AttributeType::UUID:
                // One fixed spelling, upper case without braces, so that equal UUIDs are equal as
                // text in the database.
                rc = bindText(index, value.toUuid().toString(QUuid::WithoutBraces).toUpper());
                break;
            case AttributeType::Date:
                // Stored as milliseconds since the epoch, which keeps the moment but not the time
                // zone; column() returns it in UTC.
                rc = sqlite3_bind_int64(m_statement, index, value.toDateTime().toMSecsSinceEpoch());
                break;
            case AttributeType::Int32:
                rc = sqlite3_bind_int64(m_statement, index, value.toLongLong());
                break;
            case AttributeType::Boolean:
                rc = sqlite3_bind_int(m_statement, index, value.toBool() ? 1 : 0);
                break;
            }
        }
        if (rc != SQLITE_OK)
            fail();
    }
    // Row ID 0 means no row and is written as NULL.
    void bindRow(int index, qint64 row) {
        const int rc = row == 0 ? sqlite3_bind_null(m_statement, index)
                                : sqlite3_bind_int64(m_statement, index, row);
        if (rc != SQLITE_OK)
            fail();
    }

    // True while there is a row to read.
    bool step() {
        const int rc = sqlite3_step(m_statement);
        if (rc == SQLITE_ROW)
            return true;
        if (rc != SQLITE_DONE)
            fail();
        return false;
    }
    void run() {
        // Steps to the end, then resets the statement and clears its parameters, so that save()
        // can bind and run it again. Any result rows are dropped.
        while (step()) {
        }
        sqlite3_reset(m_statement);
        sqlite3_clear_bindings(m_statement);
    }

    QVariant column(int index, AttributeType type) const {
        // NULL becomes an invalid QVariant, the counterpart of the null case in bind().
        if (sqlite3_column_type(m_statement, index) == SQLITE_NULL)
            return {};
        switch (type) {
        case AttributeType::String:
            return text(index);
        case AttributeType::UUID: {
            // The text is fetched before its length, because sqlite3_column_bytes() must count the
            // UTF-8 form. The pointer belongs to the statement and is used up before the next
            // step.
            const auto* bytes =
                reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
            return QVariant::fromValue(QUuid::fromString(
                QLatin1StringView(bytes, sqlite3_column_bytes(m_statement, index))));
        }
        case AttributeType::Date:
            return QDateTime::fromMSecsSinceEpoch(sqlite3_column_int64(m_statement, index),
                                                  Qt::UTC);
        case AttributeType::Int32:
            return qint32(sqlite3_column_int64(m_statement, index));
        case AttributeType::Boolean:
            return sqlite3_column_int64(m_statement, index) != 0;
        }
        return {};
    }
    // Reads NULL as 0, which matches the "no row" meaning of 0 in bindRow().
    qint64 integer(int index) const { return sqlite3_column_int64(m_statement, index); }

private:
    int bindText(int index, const QString& value) {
        const QByteArray bytes = value.toUtf8();
        // SQLITE_TRANSIENT makes SQLite copy the text; the local byte array is gone before the
        // statement runs.
        return sqlite3_bind_text(m_statement, index, bytes.constData(), int(bytes.size()),
                                 SQLITE_TRANSIENT);
    }
    QString text(int index) const {
        const auto* bytes = reinterpret_cast<const char*>(sqlite3_column_text(m_statement, index));
        return QString::fromUtf8(bytes, sqlite3_column_bytes(m_statement, index));
    }
    // sqlite3_errmsg() describes the latest call on the connection, so call this directly after
    // the one that failed.
    [[noreturn]] void fail() const { throw StoreError(QString::fromUtf8(sqlite3_errmsg(m_db))); }

    sqlite3* m_db;
    sqlite3_stmt* m_statement = nullptr;
};

// Dates, integers and booleans are all bound as integers.
QString columnType(AttributeType type) {
    return type == AttributeType::String || type == AttributeType::UUID ? "TEXT" : "INTEGER";
}

} // namespace

std::unique_ptr<SqliteStore> SqliteStore::open(const QString& path, const StoreModel& model) {
    sqlite3* db = nullptr;
    const QByteArray file = path.toUtf8();
    const int rc =
        sqlite3_open_v2(file.constData(), &db, SQLITE_OPEN_READWRITE | SQLITE_OPEN_CREATE, nullptr);
    if (rc != SQLITE_OK) {
        // SQLite usually hands back a handle even when opening fails. It carries the detailed
        // message and must still be closed; without one, the text for the result code is used.
        const QString reason = QString::fromUtf8(db ? sqlite3_errmsg(db) : sqlite3_errstr(rc));
        sqlite3_close(db);
        throw StoreError("The store \"" + path + "\" could not be opened: " + reason + ".");
    }
    // From here the store owns the connection, so an exception below closes it.
    std::unique_ptr<SqliteStore> store(new SqliteStore(db, model, path));
    // A lock held by another connection is waited for up to 5000 ms before a call fails as busy.
    sqlite3_busy_timeout(db, 5000);
    try {
        int version = 0;
        {
            // The inner block finalizes the statement before the next steps. A query left after
            // its first row would keep its read open and get in the way of the journal change
            // below.
            Statement statement(db, "PRAGMA user_version");
            if (statement.step())
                version = int(statement.integer(0));
        }
        qint64 objects = 0;
        {
            Statement statement(db, "SELECT count(*) FROM sqlite_master");
            if (statement.step())
                objects = statement.integer(0);
        }
        // The checks come before the first write, so a refused database keeps its contents.
        if (version > schemaVersion)
            throw StoreError("it was written by a newer version of Lumeran (schema version " +
                             QString::number(version) + "; this version reads up to " +
                             QString::number(schemaVersion) + ")");
        // SQLite reports version 0 when none was ever set. With no objects that is a new, empty
        // database; with objects it belongs to something else.
        if (version == 0 && objects > 0)
            throw StoreError("it is an SQLite database, but not a Lumeran store");
        if (version == 0)
            store->createSchema();
        // An in-memory database has no file to map and can't use a write-ahead log.
        if (path != ":memory:") {
            store->exec("PRAGMA journal_mode=WAL");
            // Every row is read at start-up: mapping the file spares a copy of each page.
            store->exec("PRAGMA mmap_size=1073741824");
        }
    } catch (const StoreError& error) {
        throw StoreError("The store \"" + path + "\" could not be opened: " + error.description() +
                         ".");
    }
    return store;
}

SqliteStore::SqliteStore(sqlite3* db, const StoreModel& model, QString path)
    : m_db(db)
    , m_model(model)
    , m_path(std::move(path)) {}

SqliteStore::~SqliteStore() {
    // SQLite won't close a connection with live statements. The statements here are local to the
    // methods, so they are finalized by now.
    sqlite3_close(m_db);
}

void SqliteStore::exec(const QString& sql) const {
    char* message = nullptr;
    // SQLite allocates the message, so it is copied first and then released with sqlite3_free(),
    // which accepts null.
    if (sqlite3_exec(m_db, sql.toUtf8().constData(), nullptr, nullptr, &message) != SQLITE_OK) {
        const QString text = QString::fromUtf8(message ? message : sqlite3_errmsg(m_db));
        sqlite3_free(message);
        throw StoreError(text);
    }
}

// Tells whether this relationship is the side of a many-to-many pair that has the link table. A
// to-one relationship has a column instead, and a one-to-many one is found through that column on
// the other side.
bool SqliteStore::ownsLinks(const StoreModel& model, int entityIndex, int relationship) {
    const EntityDescription& entity = model.entities[entityIndex];
    const RelationshipDescription& rel = entity.relationships[relationship];
    if (!rel.toMany)
        return false;
    const EntityDescription& target = model.entities[model.entityIndex(rel.destination)];
    if (!target.relationships[target.relationshipIndex(rel.inverse)].toMany)
        return false; // kept in the inverse's column
    // Comparing the full names lets both sides reach the same answer without stored state. With
    // Album.tags and Tag.albums, "Album.tags" sorts first, so Album owns the table and its rows
    // are the source. Renaming an entity or relationship can move the ownership.
    return entity.name + "." + rel.name < target.name + "." + rel.inverse;
}

void SqliteStore::createSchema() {
    // Tables, indexes and version number are written together, so a failure part way leaves the
    // database empty and still at version 0, ready for another try.
    exec("BEGIN IMMEDIATE");
    try {
        for (int e = 0; e < m_model.entities.size(); ++e) {
            const EntityDescription& entity = m_model.entities[e];
            // As an INTEGER PRIMARY KEY, Z_PK is SQLite's own row ID, which is why save() can read
            // it with sqlite3_last_insert_rowid().
            QStringList columns{"Z_PK INTEGER PRIMARY KEY"};
            for (const AttributeDescription& attribute : entity.attributes)
                columns.append(quoted(attribute.name) + " " + columnType(attribute.type));
            for (const RelationshipDescription& rel : entity.relationships) {
                if (!rel.toMany)
                    columns.append(quoted(rel.name) + " INTEGER");
            }
            exec("CREATE TABLE " + quoted(entity.name) + " (" + columns.join(", ") + ")");
            for (int r = 0; r < entity.relationships.size(); ++r) {
                const RelationshipDescription& rel = entity.relationships[r];
                if (!rel.toMany) {
                    // Lets the rows that point at a given record be found without scanning the
                    // table.
                    exec("CREATE INDEX " + quoted(entity.name + "_" + rel.name + "_index") +
                         " ON " + quoted(entity.name) + " (" + quoted(rel.name) + ")");
                } else if (ownsLinks(m_model, e, r)) {
                    // The primary key refuses the same pair twice and serves searches by source.
                    exec("CREATE TABLE " + linkTable(entity, rel) +
                         " (source INTEGER NOT NULL, destination INTEGER NOT NULL, "
                         "PRIMARY KEY (source, destination)) WITHOUT ROWID");
                    // Searches by destination can't use the primary key, which begins with source.
                    // save() makes such searches when it deletes a record.
                    exec("CREATE INDEX " + quoted(entity.name + "_" + rel.name + "_destination") +
                         " ON " + linkTable(entity, rel) + " (destination)");
                }
            }
        }
        exec("PRAGMA user_version = " + QString::number(schemaVersion));
        exec("COMMIT");
    } catch (const StoreError&) {
        // Called directly and not through exec(), so that a failing rollback can't replace the
        // error being rethrown.
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        throw;
    }
}

// Reads a whole entity table in row ID order. The columns are Z_PK, then the attributes, then the
// to-one relationships, each in model order.
std::vector<SqliteStore::Row> SqliteStore::loadRows(int entityIndex) const {
    const EntityDescription& entity = m_model.entities[entityIndex];
    QStringList columns{"Z_PK"};
    for (const AttributeDescription& attribute : entity.attributes)
        columns.append(quoted(attribute.name));
    // Remembers which relationship each trailing column belongs to, since to-many ones have no
    // column.
    QList<int> toOne;
    for (int r = 0; r < entity.relationships.size(); ++r) {
        if (!entity.relationships[r].toMany) {
            columns.append(quoted(entity.relationships[r].name));
            toOne.append(r);
        }
    }
    Statement statement(m_db, "SELECT " + columns.join(", ") + " FROM " + quoted(entity.name) +
                                  " ORDER BY Z_PK");
    std::vector<Row> rows;
    const int attributes = int(entity.attributes.size());
    while (statement.step()) {
        Row row;
        row.rowID = statement.integer(0);
        row.values.reserve(size_t(attributes));
        for (int a = 0; a < attributes; ++a)
            row.values.push_back(statement.column(a + 1, entity.attributes[a].type));
        // Has a slot for each relationship, so it can be indexed like the model's list. To-many
        // slots stay 0, and so do empty to-one ones.
        row.toOne.assign(size_t(entity.relationships.size()), 0);
        // With 3 attributes, column 0 is the row ID, 1 to 3 are the values, and the first to-one
        // relationship is column 4.
        for (int i = 0; i < toOne.size(); ++i)
            row.toOne[size_t(toOne[i])] = statement.integer(attributes + 1 + i);
        rows.push_back(std::move(row));
    }
    return rows;
}

// Returns (source, destination) row ID pairs, in no set order. Call it only where ownsLinks() is
// true; for other relationships there is no table and preparing the query throws.
std::vector<std::pair<qint64, qint64>> SqliteStore::loadLinks(int entityIndex,
                                                              int relationship) const {
    const EntityDescription& entity = m_model.entities[entityIndex];
    Statement statement(m_db, "SELECT source, destination FROM " +
                                  linkTable(entity, entity.relationships[relationship]));
    std::vector<std::pair<qint64, qint64>> links;
    while (statement.step())
        links.emplace_back(statement.integer(0), statement.integer(1));
    return links;
}

// Writes the three lists in one transaction: either all of it is stored, or the database and the
// new objects' row IDs go back to what they were. Links are written from the owning side only, so
// a changed many-to-many link needs its owning object in inserted or updated.
void SqliteStore::save(const QList<ManagedObject*>& inserted, const QList<ManagedObject*>& updated,
                       const QList<ManagedObject*>& deleted) {
    // The objects that got a row ID in this save, kept so that a failure can take the IDs back.
    QList<ManagedObject*> given;
    // One prepared statement per distinct SQL text for the whole save.
    std::map<QString, std::unique_ptr<Statement>> prepared;
    const auto statement = [&](const QString& sql) -> Statement& {
        // The statements live on the heap, so a reference stays good while later calls add more.
        // The code below relies on this when it holds several at once.
        std::unique_ptr<Statement>& slot = prepared[sql];
        if (!slot)
            slot = std::make_unique<Statement>(m_db, sql);
        return *slot;
    };
    try {
        // IMMEDIATE takes the write lock now, so a busy database shows up before anything has
        // changed. It has its own try because there is nothing to roll back yet.
        exec("BEGIN IMMEDIATE");
    } catch (const StoreError& error) {
        throw StoreError("The changes could not be saved: " + error.description() + ".");
    }
    try {
        // Rows first, so that every reference below can name its row.
        for (ManagedObject* object : inserted) {
            Statement& insert =
                statement("INSERT INTO " + quoted(object->entityName()) + " (Z_PK) VALUES (NULL)");
            insert.run();
            // Must be read before the next insert on this connection replaces it.
            object->m_rowID = sqlite3_last_insert_rowid(m_db);
            given.append(object);
        }
        // New rows are still bare, so they are filled by the same UPDATE as changed ones. By now
        // each inserted object has its ID, so two new objects can refer to each other.
        for (const QList<ManagedObject*>* list : {&inserted, &updated}) {
            for (ManagedObject* object : *list) {
                const EntityDescription& entity = object->entity();
                QStringList assignments;
                for (const AttributeDescription& attribute : entity.attributes)
                    assignments.append(quoted(attribute.name) + " = ?");
                for (const RelationshipDescription& rel : entity.relationships) {
                    if (!rel.toMany)
                        assignments.append(quoted(rel.name) + " = ?");
                }
                Statement& update = statement("UPDATE " + quoted(entity.name) + " SET " +
                                              assignments.join(", ") + " WHERE Z_PK = ?");
                // Parameters follow the order in which the assignments were built. With 3
                // attributes and 2 to-one relationships, 1 to 3 are values, 4 and 5 are references
                // and 6 is the row ID. Both loops must keep to the same order.
                int index = 1;
                for (int a = 0; a < entity.attributes.size(); ++a)
                    update.bind(index++, object->valueAt(a), entity.attributes[a].type);
                for (int r = 0; r < entity.relationships.size(); ++r) {
                    if (!entity.relationships[r].toMany) {
                        const ManagedObject* destination = object->m_toOne[size_t(r)];
                        update.bindRow(index++, destination ? destination->m_rowID : 0);
                    }
                }
                update.bindRow(index, object->m_rowID);
                update.run();

                const int e = m_model.entityIndex(entity.name);
                for (int r = 0; r < entity.relationships.size(); ++r) {
                    if (!ownsLinks(m_model, e, r))
                        continue;
                    const QString table = linkTable(entity, entity.relationships[r]);
                    // The links of this source are replaced as a whole, which avoids working out
                    // what was added or removed.
                    Statement& clear = statement("DELETE FROM " + table + " WHERE source = ?");
                    clear.bindRow(1, object->m_rowID);
                    clear.run();
                    Statement& link =
                        statement("INSERT INTO " + table + " (source, destination) VALUES (?, ?)");
                    // The link columns are NOT NULL, so a destination without a row ID makes the
                    // save fail, and so does one listed twice.
                    for (const ManagedObject* destination : object->m_toMany[size_t(r)]) {
                        link.bindRow(1, object->m_rowID);
                        link.bindRow(2, destination->m_rowID);
                        link.run();
                    }
                }
            }
        }
        for (ManagedObject* object : deleted) {
            const EntityDescription& entity = object->entity();
            // Deletes run after the updates, so links just written to a deleted object are removed
            // as well. The tables have no foreign keys: to-one columns that name this row change
            // only if their objects are in updated.
            Statement& remove = statement("DELETE FROM " + quoted(entity.name) + " WHERE Z_PK = ?");
            remove.bindRow(1, object->m_rowID);
            remove.run();
            // Links on either side of every many-to-many pair that touches this entity.
            for (int e = 0; e < m_model.entities.size(); ++e) {
                const EntityDescription& owner = m_model.entities[e];
                for (int r = 0; r < owner.relationships.size(); ++r) {
                    if (!ownsLinks(m_model, e, r))
                        continue;
                    const RelationshipDescription& rel = owner.relationships[r];
                    // Both columns are checked on their own, because a relationship from an entity
                    // to itself can hold the deleted row on either side.
                    for (const char* column : {"source", "destination"}) {
                        const bool touches = QString(column) == "source"
                                                 ? owner.name == entity.name
                                                 : rel.destination == entity.name;
                        if (!touches)
                            continue;
                        Statement& unlink = statement("DELETE FROM " + linkTable(owner, rel) +
                                                      " WHERE " + column + " = ?");
                        unlink.bindRow(1, object->m_rowID);
                        unlink.run();
                    }
                }
            }
        }
        // Inside the try, so a failed commit is rolled back like any other error.
        exec("COMMIT");
    } catch (const StoreError& error) {
        prepared.clear(); // no statement of this save may outlive the rollback
        sqlite3_exec(m_db, "ROLLBACK", nullptr, nullptr, nullptr);
        // Their rows are gone after the rollback. With 0 they count as unsaved again, and a later
        // save can insert them afresh.
        for (ManagedObject* object : given)
            object->m_rowID = 0;
        throw StoreError("The changes could not be saved: " + error.description() + ".");
    }
}
