#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

#include <memory>

// A PulseAudio daemon of the test's own, with one null sink ("speakers") as its default output,
// listening on a socket of its own and published through $PULSE_SERVER, so the code under
// test (and any child process) talks to it instead of the user's. Killed with its owner.
class PrivateSoundServer {
public:
    PrivateSoundServer() = default;
    PrivateSoundServer(const PrivateSoundServer&) = delete;
    PrivateSoundServer& operator=(const PrivateSoundServer&) = delete;
    ~PrivateSoundServer() { stop(); }

    // False when pulseaudio or pacat is not installed.
    static bool available();

    // Empty on success, otherwise what went wrong.
    QString start();
    void stop();

private:
    std::unique_ptr<QTemporaryDir> m_folder;
    QString m_socket;
    QProcess m_server;
};
