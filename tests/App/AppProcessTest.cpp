/*
 * Starts the built application as a separate process and checks its life from outside: by its
 * windows as xdotool lists them, its printed output and its exit status. The fixture owns the main
 * process, gathers its output and kills it after a test that left it running. Tests first wait for
 * a window, which shows that the launch got far enough, and then send a signal, a key, a close
 * request or a second launch.
 */
#include "Services/Hotkeys/XClient.h"
#include "Services/Storage/AppPaths.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <csignal>
#include <iostream>
#include <ostream>

namespace {

// The visible top-level windows of the app, by their title.
QStringList visibleAppWindows() {
    // The anchored pattern leaves out longer titles such as "Lumeran Settings". A search without a
    // match prints nothing, which SkipEmptyParts turns into an empty list, not a list of one empty
    // string.
    QProcess search;
    search.start(QStringLiteral("xdotool"),
                 {"search", "--onlyvisible", "--name", QStringLiteral("^Lumeran$")});
    search.waitForFinished(5000);
    return QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class AppProcessTest : public testing::Test {
protected:
    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            app.kill();
            app.waitForFinished(5000);
        }
        if (HasFailure())
            std::cerr << "app stderr:\n" << app.readAllStandardError().toStdString();
    }

    // A failed assertion here leaves only this helper, not the calling test, which goes on to its
    // next check.
    void launch(QProcess& process) {
        process.setProgram(QStringLiteral(LUMERAN_BINARY));
        process.start();
        ASSERT_TRUE(process.waitForStarted(5000));
    }

    // Polls for up to 20 seconds while Qt events keep running, so a slow start passes and only a
    // wrong count costs the full time.
    bool waitForWindows(qsizetype count) {
        return QTest::qWaitFor([&] { return visibleAppWindows().size() == count; }, 20000);
    }

    // Everything the app has printed so far.
    QString printed() {
        // Reading drains the pipe, so the pieces are gathered in `output`; a line seen by one poll
        // would otherwise be lost to the next.
        output += QString::fromUtf8(app.readAllStandardOutput());
        return output;
    }

    QProcess app;
    QString output;
};

struct SignalCase {
    const char* name;
    int signalNumber;
};

// GoogleTest picks this up to name the case in its messages instead of dumping the bytes of the
// struct.
void PrintTo(const SignalCase& c, std::ostream* os) {
    *os << c.name;
}

class QuitSignalTest : public AppProcessTest, public testing::WithParamInterface<SignalCase> {};

TEST_P(QuitSignalTest, HotkeyIsRecordedAndTheSignalEndsTheAppCleanly) {
    launch(app);
    ASSERT_TRUE(waitForWindows(1));
    XClient other;
    ASSERT_TRUE(other.connected());
    // Another client's window holds the focus now, so the key press has to be noticed without the
    // app being focused.
    other.showFocusedWindow();

    // Monitoring starts once the event loop runs: press until the first line comes.
    const QString line = QStringLiteral("Lumeran: Triggered Region Screenshot\n");
    EXPECT_TRUE(QTest::qWaitFor(
        [&] {
            XClient::xdotool({"key", "ctrl+shift+5"});
            return printed().contains(line);
        },
        20000));
    // Only the start is compared, because the repeated presses may have printed the line more than
    // once.
    EXPECT_TRUE(printed().startsWith(line));

    ::kill(static_cast<pid_t>(app.processId()), GetParam().signalNumber);
    ASSERT_TRUE(app.waitForFinished(20000));
    // A process that dies of an unhandled signal is reported as CrashExit, so this shows that the
    // app caught the signal and left by itself.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
}

INSTANTIATE_TEST_SUITE_P(Signals, QuitSignalTest,
                         testing::Values(SignalCase{"Term", SIGTERM},
                                         SignalCase{"Interrupt", SIGINT}),
                         [](const testing::TestParamInfo<SignalCase>& info) {
                             return std::string(info.param.name);
                         });

TEST_F(AppProcessTest, SecondLaunchOpensAWindowInTheFirstAndExits) {
    launch(app);
    ASSERT_TRUE(waitForWindows(1));

    QProcess second;
    launch(second);
    ASSERT_TRUE(second.waitForFinished(20000));
    EXPECT_EQ(second.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
    // The second process is gone by now, so both windows belong to the first one.
    EXPECT_TRUE(waitForWindows(2));
    EXPECT_EQ(app.state(), QProcess::Running);

    app.terminate();
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitCode(), 0);
}

TEST_F(AppProcessTest, ClosingTheLastWindowQuitsWithoutATray) {
    launch(app);
    ASSERT_TRUE(waitForWindows(1));
    XClient wm;
    ASSERT_TRUE(wm.connected());
    // xdotool prints window ids in decimal, which is what toUInt() reads by default.
    wm.requestClose(visibleAppWindows().first().toUInt());
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 0) << app.readAllStandardError().toStdString();
}

TEST_F(AppProcessTest, KilledInstanceDoesNotBlockTheNextLaunch) {
    QProcess crashed;
    launch(crashed);
    ASSERT_TRUE(waitForWindows(1));
    // On Linux this is SIGKILL: the process gets no chance to remove its lock or socket, which is
    // the state the next launch must cope with.
    crashed.kill();
    ASSERT_TRUE(crashed.waitForFinished(5000));
    // The old window has to be gone first, or it could be counted as the window of the next
    // launch.
    ASSERT_TRUE(waitForWindows(0));

    launch(app);
    EXPECT_TRUE(waitForWindows(1));
    EXPECT_FALSE(app.waitForFinished(500)); // it is the running instance now
    app.terminate();
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitCode(), 0);
}

} // namespace

TEST_F(AppProcessTest, StoreThatIsNotADatabaseEndsTheLaunchAndStaysAsItWas) {
    const QString storeFile = AppPaths::storeFile();
    ASSERT_TRUE(QDir().mkpath(QFileInfo(storeFile).path()));
    const QByteArray garbage("this is not an SQLite database, and it must survive the launch\n");
    {
        // The inner scope closes the file, which flushes the bytes to disk before the app opens
        // it.
        QFile file(storeFile);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(garbage);
    }
    launch(app);
    ASSERT_TRUE(app.waitForFinished(20000));
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(app.exitCode(), 1);
    EXPECT_TRUE(
        QString::fromUtf8(app.readAllStandardError()).contains("Core Data failed to load: "));
    EXPECT_TRUE(visibleAppWindows().isEmpty());
    QFile file(storeFile);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    EXPECT_EQ(file.readAll(), garbage);
}
