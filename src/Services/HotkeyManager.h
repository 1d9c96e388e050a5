#pragma once

#include "Platform/KeyMonitor/KeyMonitor.h"
#include "Services/CaptureAction.h"

#include <QList>
#include <QObject>

#include <optional>

// Recognises the five fixed capture shortcuts, wherever the focus is, and records the last
// recognised action. Main thread only.
class HotkeyManager : public QObject {
    Q_OBJECT
    Q_PROPERTY(std::optional<CaptureAction> lastAction READ lastAction WRITE setLastAction NOTIFY
                   lastActionChanged)

public:
    struct Binding {
        CaptureAction action;
        quint64 modifierFlags;
        quint16 keyCode;
        QString displayName;
    };

    explicit HotkeyManager(KeyMonitor& monitor, QObject* parent = nullptr);
    ~HotkeyManager() override;

    static HotkeyManager& shared();

    // Installs the global and the local monitor; does nothing while they are installed.
    void startMonitoring();
    void stopMonitoring();
    bool isMonitoring() const;

    std::optional<CaptureAction> lastAction() const { return m_lastAction; }
    void setLastAction(std::optional<CaptureAction> action);

    const QList<Binding>& bindings() const { return m_bindings; }

signals:
    void lastActionChanged();

private:
    void handleKeyEvent(const KeyEvent& event);

    KeyMonitor& m_monitor;
    std::optional<CaptureAction> m_lastAction;
    QList<Binding> m_bindings;
    std::optional<KeyMonitor::Token> m_globalMonitor;
    std::optional<KeyMonitor::Token> m_localMonitor;
    bool m_monitoring = false;
};
