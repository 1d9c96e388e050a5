#pragma once

#include "Platform/KeyMonitor/KeyMonitor.h"
#include "Platform/KeyMonitor/XKeyTranslator.h"

#include <QAbstractNativeEventFilter>

#include <vector>

// The global monitor on X11: a passive grab on every root window for each chord only, with and
// without NumLock, so no other key that other clients receive ever reaches us. Owner events are
// on, so the release and anything else during the grab go where they normally would; a press
// while one of our own windows has the focus is left to that window and the local monitor.
class X11KeyGrab : public QAbstractNativeEventFilter {
public:
    X11KeyGrab(xcb_connection_t* connection, const QList<KeyChord>& chords,
               KeyMonitor::GlobalHandler handler);
    ~X11KeyGrab() override;

    X11KeyGrab(const X11KeyGrab&) = delete;
    X11KeyGrab& operator=(const X11KeyGrab&) = delete;

    bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

private:
    struct Grab {
        quint32 root;
        quint8 keyCode;
        quint16 modifiers;
    };

    // Grabs every variant of one chord, or none of them.
    bool grab(const KeyChord& chord);
    bool isRoot(quint32 window) const;

    xcb_connection_t* m_connection;
    XKeyTranslator m_translator;
    KeyMonitor::GlobalHandler m_handler;
    std::vector<quint32> m_roots;
    std::vector<Grab> m_grabs;
};
