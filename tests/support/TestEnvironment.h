#pragma once

#include <QString>

// Keeps every test away from the real user's files and display.
namespace TestEnvironment {

// Chooses the Qt platform for the test's label before the QApplication exists: "offscreen"
// (optionally with a screens file) for unit and media tests, with DISPLAY removed; "xcb" on
// the Xvfb display for x11 tests. Returns an error text when the label cannot run here.
QString configurePlatform(const QString& label, const QString& screensFile);

// Points HOME, XDG_DATA_HOME, XDG_CONFIG_HOME, XDG_CACHE_HOME, XDG_RUNTIME_DIR and TMPDIR at
// new empty folders named after `testName`. TestMain calls it before every test.
void useFreshUserFolders(const QString& testName);

// The folder that holds the current test's HOME, XDG folders and TMPDIR.
QString currentTestRoot();

// Removes every folder made for this process (kept when LUMERAN_KEEP_TEST_FILES is set).
void removeAll();

} // namespace TestEnvironment

#ifdef LUMERAN_TEST_SOURCE_DIR
// A fixture file kept beside the test that uses it.
inline QString fixturePath(const QString& relative) {
    return QStringLiteral(LUMERAN_TEST_SOURCE_DIR "/") + relative;
}
#endif
