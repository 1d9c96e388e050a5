#pragma once

#include <QLocalServer>
#include <QLockFile>
#include <QObject>
#include <QString>

// Keeps one Lumeran per user session. The first process holds a lock file and listens on a
// local socket beside it, both in a folder only the user can enter; a later launch finds the
// lock taken and asks the first, over the socket, to open a new main window.
class SingleInstance : public QObject {
    Q_OBJECT

public:
    enum class Claim {
        primary,   // this process is the running instance
        secondary, // another instance runs; ask it, then exit
    };

    explicit SingleInstance(QString directory, QObject* parent = nullptr);

    // Takes the lock and starts listening. Problems that leave us unable to tell (a folder
    // that is not ours, a lock that cannot be written) are reported and make us primary: a
    // second window is better than no window.
    Claim claim();

    // From a secondary: asks the running instance to open a new main window and waits for its
    // answer. False, with a line on stderr, when it did not answer in time.
    bool requestNewWindow(int timeoutMs = 5000);

    // The socket's path in the folder, and the name the server listens on: that path, or an
    // abstract name where the path is too long for a socket address.
    QString socketPath() const;
    QString serverName() const;
    bool usesAbstractName() const;

signals:
    void newWindowRequested();

private:
    void listen();
    void serve(class QLocalSocket* socket);

    QString m_directory;
    QLockFile m_lock;
    QLocalServer m_server;
};
