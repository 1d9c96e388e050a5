#pragma once

#include <QList>
#include <QString>
#include <QStringList>

#include <xcb/xcb.h>

// Another X client beside the one under test, on a connection of its own: it can hold the
// focus, hold key grabs and tell which key presses reached it.
class XClient {
public:
    XClient();
    ~XClient();

    XClient(const XClient&) = delete;
    XClient& operator=(const XClient&) = delete;

    bool connected() const;
    xcb_window_t root() const { return m_root; }

    // A mapped window of this client that has the input focus.
    xcb_window_t showFocusedWindow();
    // A passive grab of the key on the root; false when another client holds it.
    bool grabKey(xcb_keycode_t keyCode, quint16 modifiers);
    // The key codes of the presses that reached this client since the last call.
    QList<xcb_keycode_t> takeKeyPresses();
    // Asks a window to close the way a window manager does.
    void requestClose(xcb_window_t window);

    // Sends real key presses through the XTEST extension, as a user would type them.
    static bool xdotool(const QStringList& arguments);

private:
    xcb_connection_t* m_connection = nullptr;
    xcb_window_t m_root = 0;
    QList<xcb_window_t> m_windows;
};
