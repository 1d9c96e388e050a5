/*
 * Checks the texts that the settings pages show: numbers with units, capitalized names, picker
 * entry labels and shortened folder paths. Each test walks a table of inputs and expected strings
 * and calls the static functions directly, without building a settings window. Only the path test
 * changes state outside itself, the HOME variable, which it sets for each case and puts back at
 * the end.
 */
#include "Views/Settings/SettingsText.h"

#include "Views/Settings/CaptureSettingsTab.h"
#include "Views/Settings/RecordingSettingsTab.h"
#include "Views/Settings/StorageSettingsTab.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <optional>

TEST(SettingsText, WholeNumbersAndTheirUnits) {
    const double inf = std::numeric_limits<double>::infinity();
    // Both functions share one number format and differ only in the unit, so one value serves two
    // expectations.
    struct Case {
        double value;
        const char* fontSize;
        const char* gridSize;
    };
    // Fractions are cut toward zero, not rounded: 16.9 gives 16, -7.9 gives -7, and -0.5 gives 0
    // without a minus sign. Values that fit a signed 64-bit integer print in full, down to exactly
    // -2^63. From 2^63 upward the integer conversion would overflow, so these values, like
    // infinities and NaN, take a general floating-point format instead.
    const Case cases[] = {
        {16.0, "16 pt", "16 px"},
        {10.0, "10 pt", "10 px"},
        {16.9, "16 pt", "16 px"},
        {-0.5, "0 pt", "0 px"},
        {-7.9, "-7 pt", "-7 px"},
        {9.2e18, "9200000000000000000 pt", "9200000000000000000 px"},
        {-9223372036854775808.0, "-9223372036854775808 pt", "-9223372036854775808 px"},
        {9223372036854775808.0, "9223372036854776000 pt", "9223372036854776000 px"},
        {1e30, "1e+30 pt", "1e+30 px"},
        {-1.5e19, "-1.5e+19 pt", "-1.5e+19 px"},
        {inf, "inf pt", "inf px"},
        {-inf, "-inf pt", "-inf px"},
        {std::nan(""), "nan pt", "nan px"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.value);
        EXPECT_EQ(SettingsText::fontSize(c.value), QString::fromLatin1(c.fontSize));
        EXPECT_EQ(SettingsText::gridSize(c.value), QString::fromLatin1(c.gridSize));
    }
}

TEST(SettingsText, StrokeWidthHasOneDecimal) {
    // The decimal is kept even when it is zero, so 3 reads "3.0".
    const std::pair<double, const char*> cases[] = {
        {3.0, "3.0"}, {3.5, "3.5"}, {20.0, "20.0"}, {19.5, "19.5"}, {-2.0, "-2.0"}};
    for (const auto& [value, text] : cases)
        EXPECT_EQ(SettingsText::strokeWidth(value), QString::fromLatin1(text)) << value;
}

TEST(SettingsText, Capitalized) {
    // A word's first letter is raised and the rest lowered, so "BLACK" gives "Black". A letter
    // after a digit counts as a first letter ("1080p" gives "1080P"), but one after a hyphen does
    // not ("top-left" gives "Top-left").
    const std::pair<const char*, const char*> cases[] = {
        {"original", "Original"}, {"1080p", "1080P"},         {"720p", "720P"}, {"red", "Red"},
        {"BLACK", "Black"},       {"two words", "Two Words"}, {"", ""},         {"émile", "Émile"},
        {"top-left", "Top-left"},
    };
    // The table holds non-ASCII letters, so both sides are decoded as UTF-8; Latin-1 would split
    // "é" into two characters.
    for (const auto& [text, expected] : cases)
        EXPECT_EQ(SettingsText::capitalized(QString::fromUtf8(text)), QString::fromUtf8(expected))
            << text;
}

TEST(SettingsText, PickerEntryLabels) {
    // Position names match exactly, including case, and an unknown name such as "topleft" or
    // "center" comes back unchanged. For the timer and the cleanup age, 0 has a word of its own in
    // place of a count.
    const std::pair<QString, const char*> cases[] = {
        {RecordingSettingsTab::webcamPositionLabel(QStringLiteral("topLeft")), "Top Left"},
        {RecordingSettingsTab::webcamPositionLabel(QStringLiteral("topRight")), "Top Right"},
        {RecordingSettingsTab::webcamPositionLabel(QStringLiteral("bottomLeft")), "Bottom Left"},
        {RecordingSettingsTab::webcamPositionLabel(QStringLiteral("bottomRight")), "Bottom Right"},
        {RecordingSettingsTab::webcamPositionLabel(QStringLiteral("topleft")), "topleft"},
        {RecordingSettingsTab::webcamPositionLabel(QStringLiteral("center")), "center"},
        {CaptureSettingsTab::timerLabel(0), "None"},
        {CaptureSettingsTab::timerLabel(3), "3 seconds"},
        {StorageSettingsTab::cleanupLabel(0), "Never"},
        {StorageSettingsTab::cleanupLabel(7), "After 7 days"},
    };
    for (const auto& [shown, expected] : cases)
        EXPECT_EQ(shown, QString::fromUtf8(expected));
}

// The home folder is shortened only at a path boundary.
TEST(SettingsText, AbbreviatePath) {
    struct Case {
        // nullopt removes the variable, which is a different case from setting it to an empty
        // string.
        std::optional<const char*> home;
        const char* path;
        const char* shown;
    };
    // A trailing slash on the home folder makes no difference to the result, while one on the path
    // is kept: "/Users/a/" gives "~/". "/Users/ab" only shares leading characters with "/Users/a"
    // and stays whole. A home of "/" shortens nothing.
    const Case cases[] = {
        {"/Users/a", "/Users/a/Shots", "~/Shots"},
        {"/Users/a", "/Volumes/Data/Shots", "/Volumes/Data/Shots"},
        {"/Users/a", "/Users/a", "~"},
        {"/Users/a", "/Users/ab/Shots", "/Users/ab/Shots"},
        {"/Users/a", "/Users/a/", "~/"},
        {"/Users/a/", "/Users/a/Shots", "~/Shots"},
        {"/Users/a/", "/Users/a", "~"},
        {"/", "/Shots", "/Shots"},
        {"", "/Shots", "/Shots"},
        {std::nullopt, "/Users/a/Shots", "/Users/a/Shots"},
    };
    // HOME belongs to the whole process, so it is saved before the loop and restored after it. The
    // loop uses EXPECT, which does not return early, so a mismatch still reaches the restore.
    const QByteArray saved = qgetenv("HOME");
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.home.value_or("(unset)")) + " " + c.path);
        if (c.home)
            qputenv("HOME", *c.home);
        else
            qunsetenv("HOME");
        EXPECT_EQ(StorageSettingsTab::abbreviatePath(QString::fromUtf8(c.path)),
                  QString::fromUtf8(c.shown));
    }
    qputenv("HOME", saved);
}
