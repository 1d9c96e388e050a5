/*
 * Checks the scenes of the running application, its main and settings windows and the missing
 * tray, from outside the process. The fixture launches the binary and waits for the main window
 * before each test; keys are sent through xdotool to a window id, and the outcome is read from
 * window counts and from the error output. Teardown asks the process to quit and kills it only
 * when that takes too long.
 */
#include "Services/Hotkeys/XClient.h"

#include <QProcess>
#include <QTest>

#include <gtest/gtest.h>

#include <iostream>

namespace {

// The visible windows whose whole title is `title`.
QStringList windowsTitled(const QString& title) {
    // The title becomes part of a regular expression; the anchors keep "Lumeran" from also finding
    // "Lumeran Settings".
    QProcess search;
    search.start(QStringLiteral("xdotool"), {"search", "--onlyvisible", "--name",
                                             QLatin1Char('^') + title + QLatin1Char('$')});
    search.waitForFinished(5000);
    return QString::fromUtf8(search.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

class SceneProcessTest : public testing::Test {
protected:
    void SetUp() override {
        app.setProgram(QStringLiteral(LUMERAN_BINARY));
        app.start();
        ASSERT_TRUE(app.waitForStarted(5000));
        ASSERT_TRUE(waitForWindows(mainTitle, 1));
    }

    void TearDown() override {
        if (app.state() != QProcess::NotRunning) {
            // On Linux this sends SIGTERM, which lets the app shut down in order. After a timeout
            // it is killed, and the last wait collects the exit.
            app.terminate();
            if (!app.waitForFinished(20000))
                app.kill();
            app.waitForFinished(5000);
        }
        if (HasFailure())
            std::cerr << "app stderr:\n" << errors().toStdString();
    }

    bool waitForWindows(const QString& title, qsizetype count) {
        return QTest::qWaitFor([&] { return windowsTitled(title).size() == count; }, 20000);
    }

    QString errors() {
        // Each read empties the pipe, so the text is kept for counts over the whole run and for
        // the failure report.
        stderrText += QString::fromUtf8(app.readAllStandardError());
        return stderrText;
    }

    static void pressInto(const QString& window, const char* keys) {
        // The sync option waits until the window has the focus; without it the keys could still
        // reach the window focused before.
        XClient::xdotool({"windowfocus", "--sync", window});
        XClient::xdotool({"key", "--clearmodifiers", keys});
    }

    const QString mainTitle = QStringLiteral("Lumeran");
    const QString settingsTitle = QStringLiteral("Lumeran Settings");
    QProcess app;
    QString stderrText;
};

TEST_F(SceneProcessTest, WithoutATrayOneLineSaysSoAndTheMainWindowStays) {
    // Give the launch time to finish before counting what it printed.
    QTest::qWait(1000);
    EXPECT_EQ(errors().count(QStringLiteral("no system tray")), 1) << errors().toStdString();
    EXPECT_EQ(windowsTitled(mainTitle).size(), 1);
}

TEST_F(SceneProcessTest, CtrlCommaOpensOneSettingsWindow) {
    const QString main = windowsTitled(mainTitle).first();
    pressInto(main, "ctrl+comma");
    ASSERT_TRUE(waitForWindows(settingsTitle, 1));

    // Again from the main window: the open one is raised, no second one appears.
    pressInto(main, "ctrl+comma");
    // A fixed wait, since polling for one window would succeed at once and miss a second one that
    // appears a moment later.
    QTest::qWait(1000);
    EXPECT_EQ(windowsTitled(settingsTitle).size(), 1);

    // And from the settings window itself.
    pressInto(windowsTitled(settingsTitle).first(), "ctrl+comma");
    QTest::qWait(500);
    EXPECT_EQ(windowsTitled(settingsTitle).size(), 1);

    // Closed, it can be opened anew.
    XClient wm;
    ASSERT_TRUE(wm.connected());
    wm.requestClose(windowsTitled(settingsTitle).first().toUInt());
    ASSERT_TRUE(waitForWindows(settingsTitle, 0));
    // The main window is still open, so closing the settings window must not end the app.
    EXPECT_EQ(app.state(), QProcess::Running);
    pressInto(main, "ctrl+comma");
    EXPECT_TRUE(waitForWindows(settingsTitle, 1));
}

} // namespace
