#pragma once

#include <functional>
#include <memory>

// Calls back on the main thread once per full second while running: the recorder's
// elapsed-time counter.
class SecondTicker {
public:
    virtual ~SecondTicker() = default;

    // The ticker of the running system: a one-second timer on the boot clock.
    static std::unique_ptr<SecondTicker> createDefault();

    // Restarts the count: the first tick comes one full second after this call.
    virtual void start(std::function<void()> tick) = 0;
    // No tick arrives after this returns, not even one that was already due.
    virtual void stop() = 0;
    virtual bool isRunning() const = 0;
};
