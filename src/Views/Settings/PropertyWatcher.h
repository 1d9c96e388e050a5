#pragma once

#include <QObject>

#include <functional>

// Runs a callback each time a property of another object notifies a change. It lives as a
// child of `context`, so the connection ends with the view that asked for it.
class PropertyWatcher : public QObject {
    Q_OBJECT

public:
    PropertyWatcher(QObject* source, const char* property, std::function<void()> callback,
                    QObject* context);

private slots:
    void notify();

private:
    std::function<void()> m_callback;
};
