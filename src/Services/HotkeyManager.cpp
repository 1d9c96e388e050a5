/*
 * Matches key events against a fixed table of shortcuts and records the action found. Starting
 * hands the table's chords to the global monitor and installs a local one; both feed the same
 * handler, which compares key code and modifiers and queues the result on the event loop. The
 * tokens kept from starting are what stopping needs to remove the monitors again.
 */
#include "Services/HotkeyManager.h"

#include "Platform/Console.h"
#include "Platform/KeyMonitor/DesktopKeyMonitor.h"

#include <QPointer>

namespace {

constexpr quint64 commandShift = ModifierFlag::command | ModifierFlag::shift; // 0x120000

QList<HotkeyManager::Binding> bindingTable() {
    return {
        {CaptureAction::regionScreenshot, commandShift, 23, QStringLiteral("Ctrl+Shift+5")},
        {CaptureAction::fullScreenScreenshot, commandShift, 22, QStringLiteral("Ctrl+Shift+6")},
        {CaptureAction::windowScreenshot, commandShift, 26, QStringLiteral("Ctrl+Shift+7")},
        {CaptureAction::startStopRecording, commandShift, 28, QStringLiteral("Ctrl+Shift+8")},
        {CaptureAction::openLibrary, commandShift, 31, QStringLiteral("Ctrl+Shift+O")},
    };
}

} // namespace

HotkeyManager::HotkeyManager(KeyMonitor& monitor, QObject* parent)
    : QObject(parent)
    , m_monitor(monitor)
    , m_bindings(bindingTable()) {}

HotkeyManager::~HotkeyManager() {
    stopMonitoring();
}

HotkeyManager& HotkeyManager::shared() {
    // Created on first use and never deleted, so the destructor does not run for the shared
    // instance.
    static auto* instance = new HotkeyManager(DesktopKeyMonitor::shared());
    return *instance;
}

void HotkeyManager::startMonitoring() {
    // A second pair of monitors would handle every press twice.
    if (m_monitoring)
        return;
    m_monitoring = true;

    QList<KeyChord> chords;
    for (const Binding& binding : m_bindings)
        chords.append({binding.keyCode, binding.modifierFlags, binding.displayName});

    // The callbacks hold a guarded pointer, which turns null when the manager is destroyed, so a
    // late event is ignored.
    QPointer<HotkeyManager> self(this);
    m_globalMonitor = m_monitor.addGlobalMonitor(chords, [self](const KeyEvent& event) {
        if (self)
            self->handleKeyEvent(event);
    });
    m_localMonitor = m_monitor.addLocalMonitor([self](const KeyEvent& event) {
        if (self)
            self->handleKeyEvent(event);
        return true;
    });
}

void HotkeyManager::stopMonitoring() {
    // Each token is checked on its own, so stopping twice, or without a start, does nothing; the
    // destructor relies on that.
    if (m_globalMonitor)
        m_monitor.removeMonitor(*m_globalMonitor);
    if (m_localMonitor)
        m_monitor.removeMonitor(*m_localMonitor);
    m_globalMonitor.reset();
    m_localMonitor.reset();
    m_monitoring = false;
}

bool HotkeyManager::isMonitoring() const {
    return m_monitoring;
}

void HotkeyManager::setLastAction(std::optional<CaptureAction> action) {
    // Triggering the same action twice in a row emits the signal once, though the console line is
    // printed both times.
    if (m_lastAction == action)
        return;
    m_lastAction = action;
    emit lastActionChanged();
}

void HotkeyManager::handleKeyEvent(const KeyEvent& event) {
    // The masked flags must equal the binding's exactly: 0x120000 matches, but 0x120000 plus any
    // other bit that survives the mask does not.
    const quint64 flags = event.modifierFlags & ModifierFlag::deviceIndependentMask;
    for (const Binding& binding : m_bindings) {
        if (binding.keyCode != event.keyCode || binding.modifierFlags != flags)
            continue;
        // Recorded on a later pass of the event loop, after the press has gone on to our
        // own windows.
        QMetaObject::invokeMethod(
            this,
            [this, binding] {
                setLastAction(binding.action);
                Console::line(QStringLiteral("Lumeran: Triggered ") +
                              CaptureActions::rawValue(binding.action));
            },
            Qt::QueuedConnection);
        return;
    }
}
