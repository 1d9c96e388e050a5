/*
 * Puts a default into QT_QPA_PLATFORM when it is unset or empty, then turns a display problem into
 * text for the user.
 */
#include "App/LaunchEnvironment.h"

#include "Platform/DisplayCheck.h"

#include <QtGlobal>

namespace LaunchEnvironment {

QString prepare() {
    QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
    if (platform.isEmpty()) {
        platform = QStringLiteral("xcb");
        qputenv("QT_QPA_PLATFORM", platform.toUtf8());
    }
    // Compares the start, as the value may carry more after the name; "offscreen" skips the
    // display check.
    if (!platform.startsWith(QStringLiteral("xcb")))
        return QString();
    const QString problem = DisplayCheck::x11Problem(qEnvironmentVariable("DISPLAY"));
    if (problem.isEmpty())
        return QString();
    return QStringLiteral("Lumeran cannot start: %1. It needs an X11 display; start it from an "
                          "X11 or XWayland desktop session, or set DISPLAY.")
        .arg(problem);
}

} // namespace LaunchEnvironment
