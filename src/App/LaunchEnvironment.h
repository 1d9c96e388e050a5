#pragma once

#include <QString>

namespace LaunchEnvironment {

// Picks the window-system platform before the QApplication exists: X11 unless the user chose
// one with QT_QPA_PLATFORM, because screen capture and global keys need X11 (XWayland serves
// Wayland sessions). Returns an empty text when the app can start, otherwise the message for
// the user.
QString prepare();

} // namespace LaunchEnvironment
