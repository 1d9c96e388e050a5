#pragma once

#include "Platform/KeyMonitor/KeyMonitor.h"

#include <map>

// Key monitors driven by hand, for the logic above the platform.
class FakeKeyMonitor : public KeyMonitor {
public:
    std::optional<Token> addGlobalMonitor(const QList<KeyChord>& chords,
                                          GlobalHandler handler) override;
    std::optional<Token> addLocalMonitor(LocalHandler handler) override;
    void removeMonitor(Token token) override;

    // Delivers a press to every installed global monitor.
    void pressGlobal(const KeyEvent& event);
    // Delivers a press to every installed local monitor; true when all of them hand it on.
    bool pressLocal(const KeyEvent& event);

    // What the monitors were asked for.
    bool globalAvailable = true;
    QList<KeyChord> lastChords;
    int removals = 0;
    int installedCount() const { return static_cast<int>(m_global.size() + m_local.size()); }

private:
    Token m_nextToken = 1;
    std::map<Token, GlobalHandler> m_global;
    std::map<Token, LocalHandler> m_local;
};
