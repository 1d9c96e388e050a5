#pragma once

#include "Platform/Store/StoreModel.h"

#include <QString>

#include <memory>

class ObjectContext;

// A named store over a model: where its file lives, loading it, and its one view context.
class PersistentContainer {
public:
    // `storeFile` is the SQLite file, or ":memory:" for a store that dies with the process.
    PersistentContainer(QString name, StoreModel model, QString storeFile);
    ~PersistentContainer();

    QString name() const { return m_name; }
    QString storeFile() const { return m_storeFile; }

    // Creates the file's folder, opens the store and loads every record into the view
    // context. Throws StoreError; a file that cannot be loaded is left exactly as it was.
    void loadPersistentStores();

    // The main-thread context; null until the store is loaded.
    ObjectContext* viewContext() const { return m_viewContext.get(); }

private:
    QString m_name;
    StoreModel m_model;
    QString m_storeFile;
    std::unique_ptr<ObjectContext> m_viewContext;
};
