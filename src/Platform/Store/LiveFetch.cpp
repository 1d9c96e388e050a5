/*
 * Keeps a fetched list up to date by running the whole fetch again on each change to its entity
 * and comparing the lists of pointers.
 */
#include "Platform/Store/LiveFetch.h"

#include "Platform/Store/ManagedObject.h"
#include "Platform/Store/ObjectContext.h"
#include "Platform/Store/StoreError.h"

LiveFetch::LiveFetch(ObjectContext* context, FetchRequest request, QObject* parent)
    : QObject(parent)
    , m_context(context)
    , m_request(std::move(request)) {
    connect(context, &ObjectContext::objectsDidChange, this, &LiveFetch::onObjectsChanged);
    try {
        m_results = m_context->fetch(m_request);
    } catch (const StoreError&) {
        m_results.clear();
    }
}

void LiveFetch::refresh() {
    // With the context gone, the old list stays as it is.
    if (!m_context)
        return;
    // Stays empty if the fetch throws, so a failure after earlier results counts as a change and
    // is signalled.
    QList<ManagedObject*> fresh;
    try {
        fresh = m_context->fetch(m_request);
    } catch (const StoreError&) {
    }
    if (fresh == m_results)
        return;
    m_results = fresh;
    emit resultsChanged();
}

void LiveFetch::onObjectsChanged(const QString& entityName, const QSet<ManagedObject*>& changed) {
    if (entityName != m_request.entityName)
        return;
    // Kept to tell whether refresh has already signalled, so that one change is not sent twice.
    const QList<ManagedObject*> before = m_results;
    refresh();
    if (m_results != before)
        return; // already sent
    for (ManagedObject* object : m_results) {
        if (changed.contains(object)) {
            emit resultsChanged(); // the same records, but one of them changed in place
            return;
        }
    }
}
