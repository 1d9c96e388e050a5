/*
 * Paints the pointer over an image that was already grabbed, since a grab of the root does not
 * contain it.
 */
#include "Platform/ScreenCapture/X11Cursor.h"

#include <QPainter>

#include <xcb/xfixes.h>

#include <cstdlib>
#include <memory>

void X11Cursor::composite(xcb_connection_t* connection, QImage& image, QPoint origin) {
    std::unique_ptr<xcb_xfixes_get_cursor_image_reply_t, decltype(&std::free)> cursor(
        xcb_xfixes_get_cursor_image_reply(connection, xcb_xfixes_get_cursor_image(connection),
                                          nullptr),
        &std::free);
    if (!cursor || cursor->width == 0 || cursor->height == 0)
        return;
    // XFixes gives premultiplied ARGB, one 32-bit value per pixel.
    const QImage sprite(
        reinterpret_cast<const uchar*>(xcb_xfixes_get_cursor_image_cursor_image(cursor.get())),
        cursor->width, cursor->height, cursor->width * 4, QImage::Format_ARGB32_Premultiplied);
    QPainter painter(&image);
    // The hotspot, not the sprite's corner, sits at the pointer: position (500, 300), hotspot (4,
    // 2) and origin (480, 290) draw at (16, 8).
    painter.drawImage(QPoint(cursor->x - cursor->xhot, cursor->y - cursor->yhot) - origin, sprite);
}
