#pragma once

#include <QtGlobal>

// One key-down as the hotkey logic sees it: a positional virtual key code (the key's place on
// the keyboard, not the character it types) and device-independent modifier flags. The codes
// and flag bits are those the binding table is written in, so the table needs no translation.
struct KeyEvent {
    quint16 keyCode = 0;
    quint64 modifierFlags = 0;

    friend bool operator==(const KeyEvent&, const KeyEvent&) = default;
};

namespace ModifierFlag {

constexpr quint64 capsLock = 0x10000;
constexpr quint64 shift = 0x20000;
constexpr quint64 control = 0x40000;
constexpr quint64 option = 0x80000;
constexpr quint64 command = 0x100000;
constexpr quint64 numericPad = 0x200000;
constexpr quint64 help = 0x400000;
constexpr quint64 function = 0x800000;
constexpr quint64 deviceIndependentMask = 0xffff0000;

} // namespace ModifierFlag

namespace VirtualKey {

// A key that has no virtual code of ours; no binding uses it.
constexpr quint16 unknown = 0xffff;

} // namespace VirtualKey
