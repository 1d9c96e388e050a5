/*
 * Makes sure the folder of a file-based store exists, then opens the store and hands it to a new
 * context, which loads the records.
 */
#include "Platform/Store/PersistentContainer.h"

#include "Platform/Store/ObjectContext.h"
#include "Platform/Store/SqliteStore.h"
#include "Platform/Store/StoreError.h"

#include <QDir>
#include <QFileInfo>

PersistentContainer::PersistentContainer(QString name, StoreModel model, QString storeFile)
    : m_name(std::move(name))
    , m_model(std::move(model))
    , m_storeFile(std::move(storeFile)) {}

PersistentContainer::~PersistentContainer() = default;

void PersistentContainer::loadPersistentStores() {
    if (m_storeFile != ":memory:") {
        const QString folder = QFileInfo(m_storeFile).absolutePath();
        if (!QDir().mkpath(folder))
            throw StoreError("The folder \"" + folder + "\" for the store could not be created.");
    }
    // Assigned only once opening and loading have both succeeded, so a throw leaves the earlier
    // pointer in place.
    m_viewContext =
        std::make_unique<ObjectContext>(m_model, SqliteStore::open(m_storeFile, m_model));
}
