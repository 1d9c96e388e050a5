/*
 * Pins down the display modes as lists, strings and icon names: their order, the raw value and
 * symbol of each, and the way back from a raw value to a mode.
 */
#include "Views/Components/DisplayMode.h"

#include <gtest/gtest.h>

namespace {

TEST(DisplayModeTest, ListsItsCasesWithRawValuesAndSymbolsInPickerOrder) {
    ASSERT_EQ(DisplayModes::allCases(), (QList<DisplayMode>{DisplayMode::grid, DisplayMode::list}));
    EXPECT_EQ(DisplayModes::rawValue(DisplayMode::grid), "grid");
    EXPECT_EQ(DisplayModes::rawValue(DisplayMode::list), "list");
    EXPECT_EQ(DisplayModes::icon(DisplayMode::grid), "square.grid.2x2");
    EXPECT_EQ(DisplayModes::icon(DisplayMode::list), "list.bullet");
}

TEST(DisplayModeTest, AcceptsExactlyItsOwnRawValues) {
    // Matching is exact: a change of case, a leading space, the empty string or an unknown word
    // gives no mode, not a default one.
    const QList<std::pair<QString, std::optional<DisplayMode>>> cases{
        {"grid", DisplayMode::grid}, {"list", DisplayMode::list}, {"Grid", std::nullopt},
        {"LIST", std::nullopt},      {"", std::nullopt},          {" grid", std::nullopt},
        {"gallery", std::nullopt},
    };
    for (const auto& [raw, expected] : cases)
        EXPECT_EQ(DisplayModes::fromRawValue(raw), expected) << raw.toStdString();
}

} // namespace
