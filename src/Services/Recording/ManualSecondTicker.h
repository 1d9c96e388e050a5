#pragma once

#include "Services/Recording/SecondTicker.h"

// A ticker that ticks only when told, for tests of what a tick does.
class ManualSecondTicker : public SecondTicker {
public:
    void start(std::function<void()> tick) override;
    void stop() override;
    bool isRunning() const override { return bool(m_tick); }

    // One full second passes; false when the ticker is not running.
    bool tick();
    int startCount() const { return m_starts; }

private:
    std::function<void()> m_tick;
    int m_starts = 0;
};
