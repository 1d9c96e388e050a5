/*
 * Produces one-second ticks from a kernel timer whose descriptor the Qt event loop watches.
 * Starting arms the timer and enables the notifier; each wake-up reads the descriptor and calls
 * the stored tick. Without a descriptor, start returns early and the ticker never counts as
 * running.
 */
#include "Services/Recording/BootClockTicker.h"

#include "Platform/Console.h"

#include <QSocketNotifier>

#include <sys/timerfd.h>
#include <unistd.h>

#include <cerrno>
#include <cstdint>
#include <cstring>

std::unique_ptr<SecondTicker> SecondTicker::createDefault() {
    return std::make_unique<BootClockTicker>();
}

BootClockTicker::BootClockTicker() {
    m_fd = timerfd_create(CLOCK_BOOTTIME, TFD_NONBLOCK | TFD_CLOEXEC);
    // Fallback for when the boot clock is refused; the monotonic clock does not advance during
    // suspend.
    if (m_fd < 0)
        m_fd = timerfd_create(CLOCK_MONOTONIC, TFD_NONBLOCK | TFD_CLOEXEC);
    if (m_fd < 0) {
        Console::warn(QStringLiteral("No timer for the recording time: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_notifier = std::make_unique<QSocketNotifier>(m_fd, QSocketNotifier::Read);
    m_notifier->setEnabled(false);
    QObject::connect(m_notifier.get(), &QSocketNotifier::activated, [this] { expired(); });
}

BootClockTicker::~BootClockTicker() {
    // The notifier goes first because it watches the descriptor closed below.
    m_notifier.reset();
    if (m_fd >= 0)
        close(m_fd);
}

void BootClockTicker::start(std::function<void()> tick) {
    stop();
    if (m_fd < 0)
        return;
    m_tick = std::move(tick);
    itimerspec spec{};
    spec.it_value.tv_sec = 1;
    spec.it_interval.tv_sec = 1;
    timerfd_settime(m_fd, 0, &spec, nullptr);
    m_running = true;
    m_notifier->setEnabled(true);
}

void BootClockTicker::stop() {
    if (!m_running)
        return;
    m_running = false;
    m_notifier->setEnabled(false);
    itimerspec off{};
    timerfd_settime(m_fd, 0, &off, nullptr);
    // Drop an expiry that is already pending.
    std::uint64_t expirations = 0;
    // The descriptor is non-blocking, so this returns at once when nothing is pending.
    [[maybe_unused]] const ssize_t n = read(m_fd, &expirations, sizeof expirations);
    m_tick = nullptr;
}

void BootClockTicker::expired() {
    std::uint64_t expirations = 0;
    // One read takes and clears the whole count: after five missed seconds it yields 5 and the
    // tick runs once.
    if (read(m_fd, &expirations, sizeof expirations) != ssize_t(sizeof expirations) || !m_running)
        return;
    // Copied: the tick may stop this ticker.
    auto tick = m_tick;
    if (tick)
        tick();
}
