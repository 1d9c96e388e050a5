/*
 * Keeps handlers in two maps under tokens from one counter and calls them directly, in token
 * order, when a press is simulated. Chords are recorded even when the request is refused, and
 * removals count unknown tokens too.
 */
#include "Platform/KeyMonitor/FakeKeyMonitor.h"

std::optional<KeyMonitor::Token> FakeKeyMonitor::addGlobalMonitor(const QList<KeyChord>& chords,
                                                                  GlobalHandler handler) {
    lastChords = chords;
    if (!globalAvailable)
        return std::nullopt;
    const Token token = m_nextToken++;
    m_global.emplace(token, std::move(handler));
    return token;
}

std::optional<KeyMonitor::Token> FakeKeyMonitor::addLocalMonitor(LocalHandler handler) {
    const Token token = m_nextToken++;
    m_local.emplace(token, std::move(handler));
    return token;
}

void FakeKeyMonitor::removeMonitor(Token token) {
    ++removals;
    m_global.erase(token);
    m_local.erase(token);
}

void FakeKeyMonitor::pressGlobal(const KeyEvent& event) {
    // Iterates over a copy, so a handler may add or remove monitors while it runs.
    const auto handlers = m_global;
    for (const auto& [token, handler] : handlers)
        handler(event);
}

bool FakeKeyMonitor::pressLocal(const KeyEvent& event) {
    const auto handlers = m_local;
    bool handOn = true;
    // The handler stands left of &&, so one that drops the event does not keep the later ones from
    // seeing it.
    for (const auto& [token, handler] : handlers)
        handOn = handler(event) && handOn;
    return handOn;
}
