#pragma once

#include "Platform/KeyMonitor/KeyEvent.h"

#include <optional>

struct xcb_connection_t;

// Turns an X key code and modifier state (the core protocol's, which is also the layout of
// xkbcommon's effective modifiers on Wayland) into a positional KeyEvent, and back into what a
// key grab needs. Key codes are the evdev codes plus 8, as on every current X server.
// Ctrl is command, Shift is shift, Lock is caps lock, Alt and AltGr are option, Super is
// control; NumLock, the mouse buttons and the keyboard group carry no flag.
class XKeyTranslator {
public:
    // Which of Mod1..Mod5 the keymap gives to each modifier that has no fixed bit.
    struct ModifierMasks {
        quint16 alt = 0x08;     // Mod1
        quint16 numLock = 0x10; // Mod2
        quint16 super = 0x40;   // Mod4
        quint16 altGr = 0x80;   // Mod5

        friend bool operator==(const ModifierMasks&, const ModifierMasks&) = default;
    };

    XKeyTranslator() = default;
    explicit XKeyTranslator(ModifierMasks masks);

    // Reads the server's modifier map; the usual assignment where it cannot be read.
    static ModifierMasks queryMasks(xcb_connection_t* connection);

    KeyEvent translate(quint32 xKeyCode, quint32 state) const;

    // The X key code at the position of a virtual key, if the key is one we know.
    static std::optional<quint8> xKeyCode(quint16 virtualKey);
    // The X modifiers that a grab of these flags needs; none when a flag has no X modifier.
    std::optional<quint16> xModifiers(quint64 modifierFlags) const;

    const ModifierMasks& masks() const { return m_masks; }

private:
    ModifierMasks m_masks;
};
