/*
 * Connects a property's notify signal, looked up by name at run time, to a stored callback.
 */
#include "Views/Settings/PropertyWatcher.h"

#include <QMetaMethod>
#include <QMetaProperty>

PropertyWatcher::PropertyWatcher(QObject* source, const char* property,
                                 std::function<void()> callback, QObject* context)
    : QObject(context)
    , m_callback(std::move(callback)) {
    const QMetaObject* meta = source->metaObject();
    const QMetaProperty metaProperty = meta->property(meta->indexOfProperty(property));
    Q_ASSERT(metaProperty.hasNotifySignal());
    // The signal is known only as a QMetaMethod, and that form of connect needs a QMetaMethod slot
    // rather than a lambda.
    const QMetaMethod slot = staticMetaObject.method(staticMetaObject.indexOfSlot("notify()"));
    connect(source, metaProperty.notifySignal(), this, slot);
}

void PropertyWatcher::notify() {
    m_callback();
}
