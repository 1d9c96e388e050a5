/*
 * Acts as a second X client for the tests over a plain xcb connection. The constructor finds the
 * root window, on which keys are grabbed and windows are created. The server handles one client's
 * requests in order, so waiting for the reply to a small query also waits for everything sent
 * before it. Key injection stays apart from this connection: xdotool runs as a separate process.
 */
#include "XClient.h"

#include <QProcess>

#include <cstdlib>
#include <cstring>

XClient::XClient() {
    int screenNumber = 0;
    m_connection = xcb_connect(nullptr, &screenNumber);
    // xcb_connect returns an object even on failure. m_root then stays 0 and connected() is false;
    // the destructor still has to disconnect it.
    if (xcb_connection_has_error(m_connection) != 0)
        return;
    xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(m_connection));
    for (int i = 0; i < screenNumber; ++i)
        xcb_screen_next(&it);
    m_root = it.data->root;
}

XClient::~XClient() {
    for (const xcb_window_t window : m_windows)
        xcb_destroy_window(m_connection, window);
    // Closing the connection also releases the key grabs it held, so later tests can take those
    // keys.
    xcb_disconnect(m_connection);
}

bool XClient::connected() const {
    return xcb_connection_has_error(m_connection) == 0 && m_root != 0;
}

xcb_window_t XClient::showFocusedWindow() {
    const xcb_window_t window = xcb_generate_id(m_connection);
    const quint32 events = XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_EXPOSURE;
    xcb_create_window(m_connection, XCB_COPY_FROM_PARENT, window, m_root, 1000, 100, 300, 200, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, XCB_COPY_FROM_PARENT, XCB_CW_EVENT_MASK,
                      &events);
    xcb_map_window(m_connection, window);
    // The focus can only go to a viewable window: wait until the map has taken effect.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    xcb_set_input_focus(m_connection, XCB_INPUT_FOCUS_POINTER_ROOT, window, XCB_CURRENT_TIME);
    // Returns only after the server has processed the focus change, so keys pressed next go to
    // this window.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    m_windows.append(window);
    return window;
}

bool XClient::grabKey(xcb_keycode_t keyCode, quint16 modifiers) {
    const xcb_void_cookie_t cookie = xcb_grab_key_checked(
        m_connection, 1, m_root, modifiers, keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
    // Waits for the server's answer: null means the grab was granted, and any X error makes the
    // result false.
    xcb_generic_error_t* error = xcb_request_check(m_connection, cookie);
    std::free(error);
    return error == nullptr;
}

QList<xcb_keycode_t> XClient::takeKeyPresses() {
    // A round trip makes sure every event sent before now has arrived.
    std::free(xcb_get_input_focus_reply(m_connection, xcb_get_input_focus(m_connection), nullptr));
    QList<xcb_keycode_t> presses;
    while (xcb_generic_event_t* event = xcb_poll_for_event(m_connection)) {
        // The top bit marks events made by SendEvent; masking it off counts those as well. Other
        // events, such as Expose, are dropped.
        if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
            presses.append(reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
        std::free(event);
    }
    return presses;
}

void XClient::requestClose(xcb_window_t window) {
    const auto atom = [this](const char* name) {
        xcb_intern_atom_reply_t* reply = xcb_intern_atom_reply(
            m_connection,
            xcb_intern_atom(m_connection, 0, static_cast<quint16>(std::strlen(name)), name),
            nullptr);
        const xcb_atom_t result = reply != nullptr ? reply->atom : xcb_atom_t{XCB_ATOM_NONE};
        std::free(reply);
        return result;
    };
    xcb_client_message_event_t message{};
    message.response_type = XCB_CLIENT_MESSAGE;
    message.format = 32;
    message.window = window;
    message.type = atom("WM_PROTOCOLS");
    message.data.data32[0] = atom("WM_DELETE_WINDOW");
    message.data.data32[1] = XCB_CURRENT_TIME;
    // With an empty event mask the server delivers the message to the client that created the
    // window.
    xcb_send_event(m_connection, 0, window, XCB_EVENT_MASK_NO_EVENT,
                   reinterpret_cast<const char*>(&message));
    // No reply is awaited here, so the buffered request has to be pushed out explicitly.
    xcb_flush(m_connection);
}

bool XClient::xdotool(const QStringList& arguments) {
    // Blocks until xdotool exits. A missing program or a crash gives a negative result and so
    // counts as failure too.
    return QProcess::execute(QStringLiteral("xdotool"), arguments) == 0;
}
