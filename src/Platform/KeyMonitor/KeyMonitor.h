#pragma once

#include "Platform/KeyMonitor/KeyChord.h"
#include "Platform/KeyMonitor/KeyEvent.h"

#include <QList>

#include <functional>
#include <optional>

// Key-down monitors. The global one reports presses of the given chords wherever the focus
// is; the local one sees every key-down sent to this application's windows and decides
// whether it goes on. Handlers run on the main thread.
class KeyMonitor {
public:
    using Token = quint64;
    using GlobalHandler = std::function<void(const KeyEvent&)>;
    // Returns true to hand the event on to the application, false to drop it.
    using LocalHandler = std::function<bool(const KeyEvent&)>;

    virtual ~KeyMonitor() = default;

    // None when the window system offers no global keys here.
    virtual std::optional<Token> addGlobalMonitor(const QList<KeyChord>& chords,
                                                  GlobalHandler handler) = 0;
    virtual std::optional<Token> addLocalMonitor(LocalHandler handler) = 0;
    virtual void removeMonitor(Token token) = 0;
};
