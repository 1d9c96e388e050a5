/*
 * Hands out tokens for key monitors and keeps the filter object behind each one until its token is
 * removed. Global monitors become X11 grabs installed as native event filters, local ones become
 * ordinary event filters on the application. Both draw from one counter, so a token is in at most
 * one of the two maps and removeMonitor can simply try both. Adding a monitor needs an existing
 * application object.
 */
#include "Platform/KeyMonitor/DesktopKeyMonitor.h"

#include "Platform/Console.h"
#include "Platform/KeyMonitor/LocalKeyFilter.h"
#include "Platform/KeyMonitor/X11KeyGrab.h"

#include <QCoreApplication>
#include <QGuiApplication>

namespace {

// Null on a platform other than xcb, which the callers take as having no X server to ask.
xcb_connection_t* x11Connection() {
    if (QGuiApplication::platformName() != QStringLiteral("xcb"))
        return nullptr;
    auto* x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    return x11 != nullptr ? x11->connection() : nullptr;
}

} // namespace

DesktopKeyMonitor::DesktopKeyMonitor() = default;

DesktopKeyMonitor::~DesktopKeyMonitor() {
    QCoreApplication* application = QCoreApplication::instance();
    for (auto& [token, grab] : m_grabs) {
        // Without an application there is nothing to detach from, but the grabs are still released
        // when the map is destroyed.
        if (application != nullptr)
            application->removeNativeEventFilter(grab.get());
    }
}

DesktopKeyMonitor& DesktopKeyMonitor::shared() {
    // Never deleted, so its destructor does not run during static teardown, after the application
    // may have gone.
    static auto* instance = new DesktopKeyMonitor;
    return *instance;
}

std::optional<KeyMonitor::Token> DesktopKeyMonitor::addGlobalMonitor(const QList<KeyChord>& chords,
                                                                     GlobalHandler handler) {
    xcb_connection_t* connection = x11Connection();
    if (connection == nullptr) {
        Console::warn(QStringLiteral("Lumeran: global hotkeys are unavailable on the %1 platform; "
                                     "shortcuts work only while a Lumeran window has the focus.")
                          .arg(QGuiApplication::platformName()));
        return std::nullopt;
    }
    auto grab = std::make_unique<X11KeyGrab>(connection, chords, std::move(handler));
    QCoreApplication::instance()->installNativeEventFilter(grab.get());
    const Token token = m_nextToken++;
    m_grabs.emplace(token, std::move(grab));
    return token;
}

std::optional<KeyMonitor::Token> DesktopKeyMonitor::addLocalMonitor(LocalHandler handler) {
    // Off X11 the connection is null and queryMasks gives the default layout, so a local monitor
    // still works there.
    XKeyTranslator translator(XKeyTranslator::queryMasks(x11Connection()));
    auto filter = std::make_unique<LocalKeyFilter>(translator, std::move(handler));
    QCoreApplication::instance()->installEventFilter(filter.get());
    const Token token = m_nextToken++;
    m_filters.emplace(token, std::move(filter));
    return token;
}

void DesktopKeyMonitor::removeMonitor(Token token) {
    if (auto grab = m_grabs.find(token); grab != m_grabs.end()) {
        QCoreApplication::instance()->removeNativeEventFilter(grab->second.get());
        m_grabs.erase(grab);
    }
    // Destroying the filter object also takes it off the application.
    m_filters.erase(token);
}
