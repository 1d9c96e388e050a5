/*
 * Carries a signal into the event loop through a pipe: the handler writes the signal number as one
 * byte, the notifier wakes the loop, and the lambda emits it. The pipe is global because a handler
 * receives no object, so one instance at a time may exist.
 */
#include "App/TerminationSignals.h"

#include "Platform/Console.h"

#include <QSocketNotifier>

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstring>

namespace {

int pipeEnds[2] = {-1, -1};

void onSignal(int signalNumber) {
    // write() may change errno under the code that was interrupted, so it is put back.
    const int saved = errno;
    const auto byte = static_cast<unsigned char>(signalNumber);
    [[maybe_unused]] const ssize_t written = ::write(pipeEnds[1], &byte, 1);
    errno = saved;
}

void setHandler(int signalNumber, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    ::sigaction(signalNumber, &action, nullptr);
}

} // namespace

TerminationSignals::TerminationSignals(QObject* parent)
    : QObject(parent) {
    // Nonblocking at both ends: the read loop stops once the pipe is empty, and the handler cannot
    // hang on a full one.
    if (::pipe2(pipeEnds, O_CLOEXEC | O_NONBLOCK) != 0) {
        Console::warn(QStringLiteral("Lumeran: cannot watch for SIGINT and SIGTERM: %1")
                          .arg(QString::fromLocal8Bit(std::strerror(errno))));
        return;
    }
    m_notifier = new QSocketNotifier(pipeEnds[0], QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, [this] {
        unsigned char byte = 0;
        while (::read(pipeEnds[0], &byte, 1) == 1)
            emit terminationRequested(byte);
    });
    setHandler(SIGINT, onSignal);
    setHandler(SIGTERM, onSignal);
}

TerminationSignals::~TerminationSignals() {
    if (m_notifier == nullptr)
        return;
    // Default handling returns before the pipe closes, so no handler writes to a closed
    // descriptor.
    setHandler(SIGINT, SIG_DFL);
    setHandler(SIGTERM, SIG_DFL);
    delete m_notifier;
    ::close(pipeEnds[0]);
    ::close(pipeEnds[1]);
    pipeEnds[0] = pipeEnds[1] = -1;
}
