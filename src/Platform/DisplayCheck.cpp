/*
 * Tests a display by opening a short-lived connection to it.
 */
#include "Platform/DisplayCheck.h"

#include <xcb/xcb.h>

namespace DisplayCheck {

QString x11Problem(const QString& display) {
    if (display.isEmpty())
        return QStringLiteral("DISPLAY is not set");
    const QByteArray name = display.toLocal8Bit();
    xcb_connection_t* connection = xcb_connect(name.constData(), nullptr);
    const int error = xcb_connection_has_error(connection);
    // xcb_connect never returns null, and even a failed connection must be disconnected to free
    // it, so the error is read first.
    xcb_disconnect(connection);
    if (error != 0)
        return QStringLiteral("the X11 display \"%1\" cannot be opened").arg(display);
    return QString();
}

} // namespace DisplayCheck
