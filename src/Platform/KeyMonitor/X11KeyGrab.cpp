/*
 * Takes passive key grabs for a set of chords and turns the resulting X events into handler calls.
 * The constructor collects the root windows first, since grab() loops over them, and m_grabs
 * records what was granted so that the destructor can give it back. Key events on a root then
 * reach nativeEventFilter, which either redirects them to the focused window or handles them
 * itself. The connection is borrowed and must outlive the object.
 */
#include "Platform/KeyMonitor/X11KeyGrab.h"

#include "Platform/Console.h"

#include <QGuiApplication>
#include <QWindow>

#include <xcb/xcb.h>

#include <algorithm>
#include <cstdlib>

X11KeyGrab::X11KeyGrab(xcb_connection_t* connection, const QList<KeyChord>& chords,
                       KeyMonitor::GlobalHandler handler)
    : m_connection(connection)
    , m_translator(XKeyTranslator::queryMasks(connection))
    , m_handler(std::move(handler)) {
    for (auto it = xcb_setup_roots_iterator(xcb_get_setup(connection)); it.rem > 0;
         xcb_screen_next(&it))
        m_roots.push_back(it.data->root);
    for (const KeyChord& chord : chords) {
        // A chord that fails is only reported; the remaining ones are still tried.
        if (!grab(chord))
            Console::warn(QStringLiteral("Lumeran: the shortcut %1 is already taken by another "
                                         "application; it stays off.")
                              .arg(chord.name));
    }
}

X11KeyGrab::~X11KeyGrab() {
    for (const Grab& g : m_grabs)
        xcb_ungrab_key(m_connection, g.keyCode, g.root, g.modifiers);
    xcb_flush(m_connection);
}

bool X11KeyGrab::grab(const KeyChord& chord) {
    const std::optional<quint8> keyCode = XKeyTranslator::xKeyCode(chord.keyCode);
    const std::optional<quint16> modifiers = m_translator.xModifiers(chord.modifierFlags);
    if (!keyCode || !modifiers)
        return false;
    // X compares a grab's modifiers exactly, so NumLock needs a grab of its own: Ctrl+Shift is
    // 0x05, and with NumLock on 0x10 also 0x15.
    std::vector<quint16> variants{*modifiers};
    const quint16 numLock = m_translator.masks().numLock;
    if (numLock != 0 && !(*modifiers & numLock))
        variants.push_back(*modifiers | numLock);

    std::vector<Grab> taken;
    bool complete = true;
    for (const quint32 root : m_roots) {
        for (const quint16 variant : variants) {
            const xcb_void_cookie_t cookie = xcb_grab_key_checked(
                m_connection, 1, root, variant, *keyCode, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC);
            // The check waits for the server's answer: null means the grab was granted, and an
            // error is allocated memory that the caller must free.
            if (xcb_generic_error_t* error = xcb_request_check(m_connection, cookie)) {
                std::free(error);
                complete = false;
            } else {
                taken.push_back({root, *keyCode, variant});
            }
        }
    }
    if (!complete) {
        // Half a shortcut would work only with NumLock in one state: give it all back.
        for (const Grab& g : taken)
            xcb_ungrab_key(m_connection, g.keyCode, g.root, g.modifiers);
        // xcb queues requests, so the ungrabs leave for the server only with the flush.
        xcb_flush(m_connection);
        return false;
    }
    m_grabs.insert(m_grabs.end(), taken.begin(), taken.end());
    return true;
}

bool X11KeyGrab::isRoot(quint32 window) const {
    return std::find(m_roots.begin(), m_roots.end(), window) != m_roots.end();
}

bool X11KeyGrab::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
    if (eventType != "xcb_generic_event_t")
        return false;
    auto* key = static_cast<xcb_key_press_event_t*>(message);
    // The top bit marks an event sent by another client, so it is masked off before the type is
    // compared.
    const quint8 type = key->response_type & 0x7f;
    if ((type != XCB_KEY_PRESS && type != XCB_KEY_RELEASE) || !isRoot(key->event))
        return false;
    // The server reports the press that starts the grab on the root even while one of our
    // windows has the focus. Then it belongs to that window: readdressed, Qt delivers it as an
    // ordinary key event and the local monitor sees it there, once.
    if (QWindow* focus = QGuiApplication::focusWindow()) {
        // Returning false after the change lets Qt go on to process the same message with its new
        // window.
        key->event = static_cast<xcb_window_t>(focus->winId());
        return false;
    }
    if (type == XCB_KEY_PRESS)
        m_handler(m_translator.translate(key->detail, key->state));
    // A release on the root is swallowed as well, but calls no handler.
    return true;
}
