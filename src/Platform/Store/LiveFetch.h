#pragma once

#include "Platform/Store/FetchRequest.h"
#include "Platform/Store/ManagedObject.h"

#include <QList>
#include <QObject>
#include <QPointer>

class ObjectContext;

// A fetch that keeps itself current: it runs once when made and again whenever records of
// its entity are inserted, deleted or changed in the context, and sends `resultsChanged`
// only when the outcome differs: other records or another order, or a change to one of the
// records it holds (a rename must redraw a sidebar). A fetch that throws leaves it empty.
class LiveFetch : public QObject {
    Q_OBJECT

public:
    LiveFetch(ObjectContext* context, FetchRequest request, QObject* parent = nullptr);

    const QList<ManagedObject*>& results() const { return m_results; }
    template <typename T>
    QList<T*> resultsAs() const {
        QList<T*> typed;
        for (ManagedObject* object : m_results)
            typed.append(static_cast<T*>(object));
        return typed;
    }

    // Runs the fetch now; sends `resultsChanged` when the outcome differs.
    void refresh();

signals:
    void resultsChanged();

private:
    void onObjectsChanged(const QString& entityName, const QSet<ManagedObject*>& changed);

    QPointer<ObjectContext> m_context;
    FetchRequest m_request;
    QList<ManagedObject*> m_results;
};
