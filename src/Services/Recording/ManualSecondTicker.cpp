#include "Services/Recording/ManualSecondTicker.h"

void ManualSecondTicker::start(std::function<void()> tick) {
    m_tick = std::move(tick);
    ++m_starts;
}

void ManualSecondTicker::stop() {
    m_tick = nullptr;
}

bool ManualSecondTicker::tick() {
    if (!m_tick)
        return false;
    // Copied: the tick may stop this ticker.
    auto tick = m_tick;
    tick();
    return true;
}
