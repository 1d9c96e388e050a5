#pragma once

#include <QString>
#include <QtGlobal>

// A shortcut that the global monitor asks the window system for: the key and the exact
// modifiers, with the name shown to the user when the shortcut cannot be had.
struct KeyChord {
    quint16 keyCode = 0;
    quint64 modifierFlags = 0;
    QString name;
};
