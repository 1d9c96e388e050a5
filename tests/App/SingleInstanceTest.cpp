/*
 * Checks how instances sharing a folder settle who is first and how a later one asks the first for
 * a window. One object claims the primary role and serves a local socket from the main event loop;
 * the requests block, so they run on a second thread while the main thread keeps serving. Further
 * tests feed the server malformed messages, leave a stale file in the socket's place, ask where
 * nobody answers, and vary the folder's permissions and depth.
 */
#include "App/SingleInstance.h"

#include <QDir>
#include <QFile>
#include <QLocalSocket>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <future>
#include <ostream>

using testing::internal::CaptureStderr;
using testing::internal::GetCapturedStderr;

namespace {

QString runtimeFolder() {
    return QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
}

// A folder whose socket path fits a socket address, as /run/user/N does; the test folders are
// deeper than that.
class ShortFolder {
public:
    ShortFolder() {
        // mkdtemp() writes the chosen name over the X characters, so the pattern holds the real
        // path afterwards.
        QByteArray pattern = "/tmp/lmr-XXXXXX";
        if (::mkdtemp(pattern.data()) != nullptr)
            m_path = QString::fromLatin1(pattern);
    }
    ~ShortFolder() {
        // After a failed creation the path is empty, and an empty QDir means the current
        // directory, which must not be removed.
        if (!m_path.isEmpty())
            QDir(m_path).removeRecursively();
    }
    const QString& path() const { return m_path; }

private:
    QString m_path;
};

// Runs `work` on a thread of its own while the main loop serves the primary.
template <typename Work>
auto whileServing(Work work) {
    // Blocking client calls on the main thread would stop the event loop that has to answer them,
    // and the request could only time out.
    auto result = std::async(std::launch::async, work);
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return result.wait_for(std::chrono::seconds(0)) == std::future_status::ready; },
        10000));
    return result.get();
}

// One folder depth: the length the full socket path shall have, and whether a socket file is then
// expected on disk.
struct DepthCase {
    const char* name;
    int socketPathLength; // 0: the short folder itself
    bool socketFile;
};

void PrintTo(const DepthCase& c, std::ostream* os) {
    *os << c.name;
}

class SecondInstanceTest : public testing::TestWithParam<DepthCase> {};

TEST_P(SecondInstanceTest, SecondInstanceAsksTheFirstForAWindow) {
    ShortFolder shortFolder;
    QString folder = shortFolder.path();
    if (GetParam().socketPathLength > 0) {
        // Pads the folder so that the socket path has the wanted length. For 106, with a
        // 15-character short folder, that is 106 - 15 - 1 - 15 = 75 letters: 15 + 1 + 75 + 15 =
        // 106.
        const qsizetype padding = GetParam().socketPathLength - folder.size() - 1 -
                                  qsizetype(std::strlen("/lumeran.socket"));
        folder += u'/' + QString(padding, u'd');
    }
    SingleInstance first(folder);
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    if (GetParam().socketPathLength > 0) {
        ASSERT_EQ(first.socketPath().size(), GetParam().socketPathLength);
    }
    // Beyond 106 characters no socket file may appear, yet the requests below must get through all
    // the same.
    EXPECT_EQ(QFile::exists(first.socketPath()), GetParam().socketFile);
    QSignalSpy requests(&first, &SingleInstance::newWindowRequested);

    SingleInstance second(folder);
    ASSERT_EQ(second.claim(), SingleInstance::Claim::secondary);
    EXPECT_TRUE(whileServing([&] { return second.requestNewWindow(); }));
    // The caller's answer and the signal are separate events, so the signal gets time of its own
    // to arrive.
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.count() == 1; }, 2000));
    EXPECT_TRUE(whileServing([&] { return second.requestNewWindow(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.count() == 2; }, 2000));
}

INSTANTIATE_TEST_SUITE_P(
    Depths, SecondInstanceTest,
    testing::Values(DepthCase{"ShortFolder", 0, true}, DepthCase{"LongestSocketPath", 106, true},
                    DepthCase{"OneByteTooLong", 107, false}, DepthCase{"FarTooDeep", 200, false}),
    [](const testing::TestParamInfo<DepthCase>& info) { return std::string(info.param.name); });

TEST(SingleInstanceTest, OtherMessagesOpenNothing) {
    ShortFolder folder;
    SingleInstance first(folder.path());
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    QSignalSpy requests(&first, &SingleInstance::newWindowRequested);

    // In turn: another word, the right word without its newline, the right word with text after
    // it, and a long run that never ends a line.
    for (const QByteArray& message : {QByteArray("quit\n"), QByteArray("open-window"),
                                      QByteArray("open-window extra\n"), QByteArray(4096, 'x')}) {
        const QByteArray answer = whileServing([&] {
            QLocalSocket socket;
            socket.connectToServer(first.serverName());
            if (!socket.waitForConnected(2000))
                return QByteArray("not connected");
            socket.write(message);
            socket.waitForBytesWritten(2000);
            // Only the 11-byte "open-window" takes this branch: the client hangs up before the
            // line is complete. For the others the test waits for the server to close the
            // connection.
            if (!message.endsWith('\n') && message.size() < 100)
                socket.disconnectFromServer(); // a request cut short
            else
                socket.waitForDisconnected(2000);
            return socket.readAll();
        });
        EXPECT_EQ(answer, "") << message.left(20).toStdString();
    }
    // Leaves time for a late signal, which a count taken at once would miss.
    QTest::qWait(50);
    EXPECT_EQ(requests.count(), 0);
}

TEST(SingleInstanceTest, LeftoverSocketOfAGoneInstanceIsReplaced) {
    ShortFolder folder;
    SingleInstance first(folder.path());
    QFile leftover(first.socketPath());
    // An ordinary file at the socket's path plays the leftover; it must exist before claim(),
    // which has to replace it.
    ASSERT_TRUE(leftover.open(QIODevice::WriteOnly));
    leftover.close();
    ASSERT_EQ(first.claim(), SingleInstance::Claim::primary);
    QSignalSpy requests(&first, &SingleInstance::newWindowRequested);

    SingleInstance second(folder.path());
    ASSERT_EQ(second.claim(), SingleInstance::Claim::secondary);
    EXPECT_TRUE(whileServing([&] { return second.requestNewWindow(); }));
    EXPECT_TRUE(QTest::qWaitFor([&] { return requests.count() == 1; }, 2000));
}

TEST(SingleInstanceTest, SilentFirstInstanceIsReportedNotWaitedForEver) {
    SingleInstance second(runtimeFolder());
    CaptureStderr();
    // No instance claims the folder in this test, so no answer can come; the call must give up and
    // say so.
    EXPECT_FALSE(second.requestNewWindow(300));
    EXPECT_NE(GetCapturedStderr().find("does not answer"), std::string::npos);
}

struct FolderCase {
    const char* name;
    QFile::Permissions permissions;
};

void PrintTo(const FolderCase& c, std::ostream* os) {
    *os << c.name;
}

class UnsafeFolderTest : public testing::TestWithParam<FolderCase> {};

TEST_P(UnsafeFolderTest, NoSocketInAFolderOthersCanWrite) {
    const QString folder = runtimeFolder() + QStringLiteral("/shared");
    ASSERT_TRUE(QDir().mkpath(folder));
    // Permissions are set explicitly because those given by mkpath() depend on the process umask,
    // which could take the write bits away.
    ASSERT_TRUE(QFile::setPermissions(folder, GetParam().permissions));
    SingleInstance instance(folder);
    CaptureStderr();
    // The instance still counts as primary, so the app can start, but it leaves neither socket nor
    // lock file in such a folder.
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::primary);
    EXPECT_NE(GetCapturedStderr().find("can be written by other users"), std::string::npos);
    EXPECT_FALSE(QFile::exists(instance.socketPath()));
    EXPECT_FALSE(QFile::exists(folder + QStringLiteral("/lumeran.lock")));
}

constexpr QFile::Permissions owner = QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner;

INSTANTIATE_TEST_SUITE_P(
    Folders, UnsafeFolderTest,
    testing::Values(FolderCase{"GroupWritable", owner | QFile::WriteGroup | QFile::ExeGroup},
                    FolderCase{"OthersWritable", owner | QFile::WriteOther | QFile::ExeOther}),
    [](const testing::TestParamInfo<FolderCase>& info) { return std::string(info.param.name); });

TEST(SingleInstanceTest, MissingFolderIsCreatedPrivate) {
    ShortFolder shortFolder;
    const QString folder = shortFolder.path() + QStringLiteral("/new/runtime");
    SingleInstance instance(folder);
    EXPECT_EQ(instance.claim(), SingleInstance::Claim::primary);
    const QFile::Permissions others = QFile::ReadGroup | QFile::WriteGroup | QFile::ExeGroup |
                                      QFile::ReadOther | QFile::WriteOther | QFile::ExeOther;
    // Only the group and other bits are compared, for the owner's may be set. Two levels of the
    // path are missing before the claim, so it has to create both.
    EXPECT_EQ(QFile::permissions(folder) & others, QFile::Permissions());
    EXPECT_TRUE(QFile::exists(instance.socketPath()));
}

} // namespace
