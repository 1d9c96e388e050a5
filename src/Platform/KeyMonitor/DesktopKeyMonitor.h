#pragma once

#include "Platform/KeyMonitor/KeyMonitor.h"

#include <QObject>

#include <map>
#include <memory>

class X11KeyGrab;

// The key monitors of the running desktop: key grabs on X11, and on every platform an
// application event filter. Wayland and the offscreen platform give no global keys.
class DesktopKeyMonitor : public KeyMonitor {
public:
    DesktopKeyMonitor();
    ~DesktopKeyMonitor() override;

    static DesktopKeyMonitor& shared();

    std::optional<Token> addGlobalMonitor(const QList<KeyChord>& chords,
                                          GlobalHandler handler) override;
    std::optional<Token> addLocalMonitor(LocalHandler handler) override;
    void removeMonitor(Token token) override;

private:
    Token m_nextToken = 1;
    std::map<Token, std::unique_ptr<X11KeyGrab>> m_grabs;
    std::map<Token, std::unique_ptr<QObject>> m_filters;
};
