/*
 * Maps between X key codes with modifier state and the positional events of the hotkey logic, in
 * both directions. One table serves both ways: translate searches it by evdev code and xKeyCode by
 * virtual key, with the X offset subtracted or added. Modifiers without a fixed bit depend on the
 * masks given at construction, which queryMasks can read from the server beforehand. A translator
 * holds nothing else and does not touch the connection afterwards.
 */
#include "Platform/KeyMonitor/XKeyTranslator.h"

#include <xcb/xcb.h>

#include <array>
#include <cstdlib>
#include <memory>
#include <utility>

namespace {

constexpr quint16 shiftMask = XCB_MOD_MASK_SHIFT;
constexpr quint16 lockMask = XCB_MOD_MASK_LOCK;
constexpr quint16 controlMask = XCB_MOD_MASK_CONTROL;
constexpr quint8 xKeyCodeOffset = 8;

// evdev code -> virtual key code, for the keys of the main block and the keypad.
constexpr std::array<std::pair<quint8, quint16>, 68> positions{{
    {1, 53},  {2, 18},  {3, 19},  {4, 20},  {5, 21},  {6, 23},  {7, 22},  {8, 26},  {9, 28},
    {10, 25}, {11, 29}, {12, 27}, {13, 24}, {14, 51}, {15, 48}, {16, 12}, {17, 13}, {18, 14},
    {19, 15}, {20, 17}, {21, 16}, {22, 32}, {23, 34}, {24, 31}, {25, 35}, {26, 33}, {27, 30},
    {28, 36}, {30, 0},  {31, 1},  {32, 2},  {33, 3},  {34, 5},  {35, 4},  {36, 38}, {37, 40},
    {38, 37}, {39, 41}, {40, 39}, {41, 50}, {43, 42}, {44, 6},  {45, 7},  {46, 8},  {47, 9},
    {48, 11}, {49, 45}, {50, 46}, {51, 43}, {52, 47}, {53, 44}, {57, 49}, {55, 67}, {71, 89},
    {72, 91}, {73, 92}, {74, 78}, {75, 86}, {76, 87}, {77, 88}, {78, 69}, {79, 83}, {80, 84},
    {81, 85}, {82, 82}, {83, 65}, {96, 76}, {98, 75},
}};

// Must agree with the keypad entries of the table, which does not itself tell them apart; 55, 96
// and 98 lie outside the run from 71 to 83.
bool isKeypad(quint8 evdev) {
    return evdev == 55 || (evdev >= 71 && evdev <= 83) || evdev == 96 || evdev == 98;
}

// For example, evdev 16 gives 12, while 29 is not in the table and gives unknown.
quint16 virtualKeyAt(quint8 evdev) {
    for (const auto& [code, key] : positions) {
        if (code == evdev)
            return key;
    }
    return VirtualKey::unknown;
}

// xcb replies are allocated with malloc, so they are released with free and not delete.
template <typename T>
using Reply = std::unique_ptr<T, decltype(&std::free)>;

} // namespace

XKeyTranslator::XKeyTranslator(ModifierMasks masks)
    : m_masks(masks) {}

XKeyTranslator::ModifierMasks XKeyTranslator::queryMasks(xcb_connection_t* connection) {
    // Empty braces give the struct's default masks, not zeros.
    if (connection == nullptr)
        return {};
    const xcb_setup_t* setup = xcb_get_setup(connection);
    const quint8 first = setup->min_keycode;
    // Both ends count: codes 8 to 255 make 248 entries, which still fits the 8-bit count of the
    // request.
    const int count = setup->max_keycode - setup->min_keycode + 1;
    Reply<xcb_get_modifier_mapping_reply_t> modifiers(
        xcb_get_modifier_mapping_reply(connection, xcb_get_modifier_mapping(connection), nullptr),
        &std::free);
    Reply<xcb_get_keyboard_mapping_reply_t> keyboard(
        xcb_get_keyboard_mapping_reply(
            connection, xcb_get_keyboard_mapping(connection, first, static_cast<quint8>(count)),
            nullptr),
        &std::free);
    if (!modifiers || !keyboard)
        return {};

    const xcb_keycode_t* rows = xcb_get_modifier_mapping_keycodes(modifiers.get());
    const xcb_keysym_t* keysyms = xcb_get_keyboard_mapping_keysyms(keyboard.get());
    const int perKeyCode = keyboard->keysyms_per_keycode;
    const int perModifier = modifiers->keycodes_per_modifier;

    // Starts from zeros and not the defaults, so a modifier that the keymap leaves out stays 0 and
    // xModifiers can refuse it.
    ModifierMasks masks{0, 0, 0, 0};
    // Shift, Lock and Control have fixed rows; the keymap spreads the others over Mod1..Mod5.
    for (int row = 3; row < 8; ++row) {
        // The row number is the bit number: row 3 is Mod1 with 0x08, row 7 is Mod5 with 0x80.
        const auto bit = static_cast<quint16>(1u << row);
        for (int i = 0; i < perModifier; ++i) {
            const xcb_keycode_t code = rows[row * perModifier + i];
            // Unused slots hold 0, which lies below the first key code and would index before the
            // start of the keysyms.
            if (code < first || code - first >= count)
                continue;
            // A modifier's keysym may stand in a later column, such as a shifted level, so the
            // whole key is searched.
            for (int column = 0; column < perKeyCode; ++column) {
                switch (keysyms[(code - first) * perKeyCode + column]) {
                case 0xffe9: // Alt_L
                case 0xffea: // Alt_R
                case 0xffe7: // Meta_L
                case 0xffe8: // Meta_R
                    masks.alt |= bit;
                    break;
                case 0xffeb: // Super_L
                case 0xffec: // Super_R
                    masks.super |= bit;
                    break;
                case 0xfe03: // ISO_Level3_Shift
                case 0xff7e: // Mode_switch
                    masks.altGr |= bit;
                    break;
                case 0xff7f: // Num_Lock
                    masks.numLock |= bit;
                    break;
                default:
                    break;
                }
            }
        }
    }
    return masks;
}

KeyEvent XKeyTranslator::translate(quint32 xKeyCode, quint32 state) const {
    KeyEvent event;
    // Both bounds protect the narrowing: a code below 8 would wrap around, and one above 263 would
    // not fit in 8 bits.
    const bool known = xKeyCode >= xKeyCodeOffset && xKeyCode - xKeyCodeOffset <= 0xff;
    const auto evdev = static_cast<quint8>(known ? xKeyCode - xKeyCodeOffset : 0);
    event.keyCode = known ? virtualKeyAt(evdev) : VirtualKey::unknown;
    // The flag comes from the key's place, not from the state: X code 87 is evdev 79, which gives
    // key 83 with numericPad set.
    if (known && isKeypad(evdev))
        event.modifierFlags |= ModifierFlag::numericPad;
    if (state & controlMask)
        event.modifierFlags |= ModifierFlag::command;
    if (state & shiftMask)
        event.modifierFlags |= ModifierFlag::shift;
    if (state & lockMask)
        event.modifierFlags |= ModifierFlag::capsLock;
    // A mask of 0 matches no state, so an unassigned modifier never sets its flag.
    if (state & (m_masks.alt | m_masks.altGr))
        event.modifierFlags |= ModifierFlag::option;
    if (state & m_masks.super)
        event.modifierFlags |= ModifierFlag::control;
    return event;
}

std::optional<quint8> XKeyTranslator::xKeyCode(quint16 virtualKey) {
    for (const auto& [code, key] : positions) {
        // Each virtual key appears once in the table, so the first match is the only one: key 12
        // is evdev 16 and X code 24.
        if (key == virtualKey)
            return static_cast<quint8>(code + xKeyCodeOffset);
    }
    return std::nullopt;
}

std::optional<quint16> XKeyTranslator::xModifiers(quint64 modifierFlags) const {
    // Option asks for Alt alone although translate also reads AltGr as option, so AltGr does not
    // trigger such a grab unless the keymap puts both on one bit.
    const std::array<std::pair<quint64, quint16>, 5> pairs{{
        {ModifierFlag::command, controlMask},
        {ModifierFlag::shift, shiftMask},
        {ModifierFlag::capsLock, lockMask},
        {ModifierFlag::option, m_masks.alt},
        {ModifierFlag::control, m_masks.super},
    }};
    quint16 result = 0;
    // Flags are struck off as they are mapped: command with shift, 0x120000, becomes 0x05 and
    // leaves nothing.
    quint64 left = modifierFlags & ModifierFlag::deviceIndependentMask;
    for (const auto& [flag, mask] : pairs) {
        if (!(left & flag))
            continue;
        // Leaving the modifier out instead would grab a different, broader shortcut.
        if (mask == 0)
            return std::nullopt;
        result |= mask;
        left &= ~flag;
    }
    // What remains has no X modifier, numericPad for instance, so the chord is refused.
    if (left != 0)
        return std::nullopt;
    return result;
}
