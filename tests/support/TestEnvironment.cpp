/*
 * Prepares a test process through environment variables: the Qt platform once, then a new set of
 * user folders on each request. The first request makes one temporary root, and later ones add
 * numbered subfolders to it. This state sits in plain globals without locking, so calls must not
 * overlap.
 */
#include "TestEnvironment.h"

#include <QDir>
#include <QFile>

#include <cstdio>
#include <cstdlib>

namespace {

QString processRoot;
QString testRoot;
int testCounter = 0;

void setEnv(const char* name, const QString& value) {
    ::setenv(name, QFile::encodeName(value).constData(), 1);
}

QString makeFolder(const QString& path) {
    QDir().mkpath(path);
    return path;
}

} // namespace

namespace TestEnvironment {

QString configurePlatform(const QString& label, const QString& screensFile) {
    ::setenv("QT_QPA_OFFSCREEN_NO_GLX", "1", 1);
    if (label == QLatin1String("x11")) {
        if (qEnvironmentVariableIsEmpty("DISPLAY"))
            return QStringLiteral("x11 tests need DISPLAY (scripts/test starts Xvfb for them)");
        ::setenv("QT_QPA_PLATFORM", "xcb", 1);
        return QString();
    }
    ::unsetenv("DISPLAY");
    ::unsetenv("WAYLAND_DISPLAY");
    QString platform = QStringLiteral("offscreen");
    if (!screensFile.isEmpty())
        platform += QStringLiteral(":configfile=") + screensFile;
    setEnv("QT_QPA_PLATFORM", platform);
    return QString();
}

void useFreshUserFolders(const QString& testName) {
    // Runs before TMPDIR is redirected below, so the root lands in the original temp folder, not
    // inside a test's own.
    if (processRoot.isEmpty()) {
        QByteArray pattern = QFile::encodeName(QDir::tempPath()) + "/lumeran-test-XXXXXX";
        if (::mkdtemp(pattern.data()) == nullptr) {
            std::perror("mkdtemp");
            std::abort();
        }
        processRoot = QFile::decodeName(pattern);
    }
    // Parameterized test names contain slashes, which would nest folders: on the second call,
    // "Sizes/Grid.Fits/0" gives "2-Sizes_Grid.Fits_0". The counter keeps repeated names apart.
    QString safeName = testName;
    safeName.replace(QLatin1Char('/'), QLatin1Char('_'));
    testRoot = QStringLiteral("%1/%2-%3").arg(processRoot).arg(++testCounter).arg(safeName);
    setEnv("HOME", makeFolder(testRoot + QStringLiteral("/home")));
    setEnv("XDG_DATA_HOME", makeFolder(testRoot + QStringLiteral("/data")));
    setEnv("XDG_CONFIG_HOME", makeFolder(testRoot + QStringLiteral("/config")));
    setEnv("XDG_CACHE_HOME", makeFolder(testRoot + QStringLiteral("/cache")));
    const QString runtime = makeFolder(testRoot + QStringLiteral("/runtime"));
    // XDG requires that only the owner can access the runtime folder (0700), whatever the umask
    // left.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    setEnv("XDG_RUNTIME_DIR", runtime);
    setEnv("TMPDIR", makeFolder(testRoot + QStringLiteral("/tmp")));
}

QString currentTestRoot() {
    return testRoot;
}

void removeAll() {
    // Without a root, QDir would take the empty path as the working directory and delete that.
    if (processRoot.isEmpty() || qEnvironmentVariableIsSet("LUMERAN_KEEP_TEST_FILES"))
        return;
    QDir(processRoot).removeRecursively();
}

} // namespace TestEnvironment
