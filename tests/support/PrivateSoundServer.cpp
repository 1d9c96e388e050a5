#include "PrivateSoundServer.h"

#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>

#include <sys/prctl.h>

#include <csignal>

bool PrivateSoundServer::available() {
    return !QStandardPaths::findExecutable(QStringLiteral("pulseaudio")).isEmpty() &&
           !QStandardPaths::findExecutable(QStringLiteral("pacat")).isEmpty();
}

QString PrivateSoundServer::start() {
    // A socket path is limited to 107 bytes, which a test's runtime folder can pass.
    m_folder = std::make_unique<QTemporaryDir>(QStringLiteral("/tmp/lumeran-pulse-XXXXXX"));
    if (!m_folder->isValid())
        return QStringLiteral("no folder for the sound server's socket");
    m_socket = m_folder->filePath(QStringLiteral("native"));
    m_server.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    // With a DISPLAY the daemon first tries to start a D-Bus session through X11, which can
    // take longer than the test waits.
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DISPLAY"));
    m_server.setProcessEnvironment(environment);
    // The daemon must not outlive a test that crashes or times out.
    m_server.setChildProcessModifier([] { ::prctl(PR_SET_PDEATHSIG, SIGKILL); });
    m_server.start(
        QStringLiteral("pulseaudio"),
        {QStringLiteral("-n"), QStringLiteral("--daemonize=no"),
         QStringLiteral("--exit-idle-time=-1"), QStringLiteral("--use-pid-file=no"),
         QStringLiteral("--log-target=stderr"), QStringLiteral("--log-level=error"),
         QStringLiteral("-L"), QStringLiteral("module-null-sink sink_name=speakers"),
         QStringLiteral("-L"),
         QStringLiteral("module-native-protocol-unix auth-anonymous=1 socket=") + m_socket});
    if (!m_server.waitForStarted())
        return QStringLiteral("pulseaudio did not start");
    for (int i = 0; i < 200 && !QFileInfo::exists(m_socket); ++i)
        QThread::msleep(50);
    if (!QFileInfo::exists(m_socket))
        return QStringLiteral("the sound server did not open its socket");
    qputenv("PULSE_SERVER", ("unix:" + m_socket).toUtf8());
    return QString();
}

void PrivateSoundServer::stop() {
    if (m_server.state() != QProcess::NotRunning) {
        m_server.terminate();
        if (!m_server.waitForFinished(5000)) {
            m_server.kill();
            m_server.waitForFinished();
        }
    }
    qunsetenv("PULSE_SERVER");
    m_folder.reset();
}
