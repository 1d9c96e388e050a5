#pragma once

#include "Services/Recording/SecondTicker.h"

#include <memory>

class QSocketNotifier;

// A one-second timer on CLOCK_BOOTTIME (a timerfd watched by the event loop), which keeps
// counting while the computer sleeps. Missed expirations count as one tick, so a long stall
// of the main thread never adds a burst of seconds.
class BootClockTicker : public SecondTicker {
public:
    BootClockTicker();
    ~BootClockTicker() override;

    void start(std::function<void()> tick) override;
    void stop() override;
    bool isRunning() const override { return m_running; }

private:
    void expired();

    int m_fd = -1;
    std::unique_ptr<QSocketNotifier> m_notifier;
    std::function<void()> m_tick;
    bool m_running = false;
};
