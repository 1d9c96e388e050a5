#pragma once

#include <QObject>

class QSocketNotifier;

// Turns SIGINT and SIGTERM into an ordinary quit of the event loop, so the app shuts down the
// way its own Quit does. The handler only writes a byte to a pipe; the loop reads it.
class TerminationSignals : public QObject {
    Q_OBJECT

public:
    explicit TerminationSignals(QObject* parent = nullptr);
    ~TerminationSignals() override;

    TerminationSignals(const TerminationSignals&) = delete;
    TerminationSignals& operator=(const TerminationSignals&) = delete;

signals:
    void terminationRequested(int signalNumber);

private:
    QSocketNotifier* m_notifier = nullptr;
};
