/*
 * Runs the GoogleTest suite with a QApplication alive around it. The platform and a first set of
 * folders go into the environment before the QApplication is built, because it reads them at that
 * point. A listener then switches folders as each test starts.
 */
#include "TestEnvironment.h"

#include <QApplication>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>

#ifndef LUMERAN_TEST_SCREENS_FILE
#define LUMERAN_TEST_SCREENS_FILE ""
#endif

namespace {

class FreshFolders : public ::testing::EmptyTestEventListener {
    void OnTestStart(const ::testing::TestInfo& info) override {
        TestEnvironment::useFreshUserFolders(QStringLiteral("%1.%2").arg(
            QString::fromUtf8(info.test_suite_name()), QString::fromUtf8(info.name())));
    }
};

} // namespace

int main(int argc, char** argv) {
    ::testing::InitGoogleMock(&argc, argv);
    // Listing needs no display or folders, so it works even where the platform check would fail.
    if (GTEST_FLAG_GET(list_tests))
        return RUN_ALL_TESTS();

    const QString problem = TestEnvironment::configurePlatform(
        QStringLiteral(LUMERAN_TEST_LABEL), QStringLiteral(LUMERAN_TEST_SCREENS_FILE));
    if (!problem.isEmpty()) {
        std::fprintf(stderr, "%s\n", qPrintable(problem));
        return 1;
    }
    // Folders for anything the QApplication itself touches, before the first test's own.
    TestEnvironment::useFreshUserFolders(QStringLiteral("process"));
    ::testing::UnitTest::GetInstance()->listeners().Append(new FreshFolders);

    int rc = 0;
    {
        // The inner scope destroys the application before its folders are removed.
        QApplication app(argc, argv);
        QApplication::setApplicationName(QStringLiteral("Lumeran"));
        rc = RUN_ALL_TESTS();
    }
    TestEnvironment::removeAll();
    return rc;
}
