/*
 * Checks the translation between virtual keys with modifier flags and X key codes with modifier
 * masks, in both directions and without an X server. Key positions are static knowledge of
 * XKeyTranslator, while the modifier masks are handed to its constructor. The tests can therefore
 * pretend that a keymap puts Alt elsewhere or has no AltGr.
 */
#include "Platform/KeyMonitor/XKeyTranslator.h"

#include <gtest/gtest.h>
#include <xcb/xproto.h>

#include <optional>
#include <ostream>

namespace {

// Goes from key to X code and back. If two virtual keys shared an X code, the way back could name
// only one of them and the other would fail here.
TEST(XKeyTranslatorTest, EveryKnownPositionTranslatesBackToItsKey) {
    const XKeyTranslator translator;
    int known = 0;
    for (quint16 key = 0; key < 128; ++key) {
        const std::optional<quint8> code = XKeyTranslator::xKeyCode(key);
        if (!code)
            continue;
        ++known;
        EXPECT_EQ(translator.translate(*code, 0).keyCode, key) << "virtual key " << key;
    }
    // Keys without an X code are skipped, so without this check an empty table would pass.
    EXPECT_GT(known, 0);
}

TEST(XKeyTranslatorTest, ShortcutKeysSitWhereTheDigitsAndOAre) {
    // X key codes of the 5, 6, 7, 8 and O keys on every evdev keyboard.
    const std::pair<quint16, quint8> positions[] = {
        {23, 14}, {22, 15}, {26, 16}, {28, 17}, {31, 32}};
    for (const auto& [key, code] : positions)
        EXPECT_EQ(XKeyTranslator::xKeyCode(key), code) << "virtual key " << key;
    // X key codes run from 8 to 255, so 0 and 300 lie on either side of the range and must give
    // unknown.
    EXPECT_EQ(XKeyTranslator().translate(0, 0).keyCode, VirtualKey::unknown);
    EXPECT_EQ(XKeyTranslator().translate(300, 0).keyCode, VirtualKey::unknown);
}

struct GrabCase {
    const char* name;
    XKeyTranslator::ModifierMasks masks;
    quint64 flags;
    // nullopt means that some flag has no X modifier and no grab can express it. That differs from
    // 0, a grab without modifiers.
    std::optional<quint16> expected;
};

void PrintTo(const GrabCase& c, std::ostream* os) {
    *os << c.name;
}

class GrabModifiersTest : public testing::TestWithParam<GrabCase> {};

TEST_P(GrabModifiersTest, FlagsBecomeTheXModifiersOfTheGrab) {
    EXPECT_EQ(XKeyTranslator(GetParam().masks).xModifiers(GetParam().flags), GetParam().expected);
}

const XKeyTranslator::ModifierMasks usual;
// Alt sits on Mod3 instead of Mod1, and the zero says that the keymap has no AltGr.
const XKeyTranslator::ModifierMasks altOnMod3{XCB_MOD_MASK_3, XCB_MOD_MASK_2, XCB_MOD_MASK_4, 0};

INSTANTIATE_TEST_SUITE_P(
    Flags, GrabModifiersTest,
    testing::Values(
        GrabCase{"CommandShift", usual, ModifierFlag::command | ModifierFlag::shift,
                 XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT},
        GrabCase{"Option", usual, ModifierFlag::option, XCB_MOD_MASK_1},
        GrabCase{"OptionWhereTheKeymapPutsAlt", altOnMod3, ModifierFlag::option, XCB_MOD_MASK_3},
        GrabCase{"Control", usual, ModifierFlag::control, XCB_MOD_MASK_4},
        GrabCase{"CapsLock", usual, ModifierFlag::capsLock, XCB_MOD_MASK_LOCK},
        GrabCase{"NoFlags", usual, 0, 0},
        GrabCase{"FunctionHasNoXModifier", usual, ModifierFlag::function, std::nullopt},
        GrabCase{"NumericPadHasNoXModifier", usual, ModifierFlag::numericPad, std::nullopt},
        GrabCase{"OptionWithoutAltInTheKeymap",
                 XKeyTranslator::ModifierMasks{0, XCB_MOD_MASK_2, XCB_MOD_MASK_4, 0},
                 ModifierFlag::option, std::nullopt}),
    [](const testing::TestParamInfo<GrabCase>& info) { return std::string(info.param.name); });

TEST(XKeyTranslatorTest, ModifiersFollowTheKeymapsAssignment) {
    // Alt on Mod3 and no AltGr: Mod1 then means nothing, Mod3 means option.
    const XKeyTranslator translator(altOnMod3);
    // Code 14 is the 5 key. Only the modifier state varies in these three calls.
    EXPECT_EQ(translator.translate(14, XCB_MOD_MASK_1).modifierFlags, 0u);
    EXPECT_EQ(translator.translate(14, XCB_MOD_MASK_3).modifierFlags, ModifierFlag::option);
    EXPECT_EQ(translator.translate(14, XCB_MOD_MASK_5).modifierFlags, 0u);
}

} // namespace
