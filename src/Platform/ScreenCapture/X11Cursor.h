#pragma once

#include <QImage>
#include <QPoint>

struct xcb_connection_t;

namespace X11Cursor {

// Draws the pointer's current cursor image (from XFixes) into `image`, whose top-left pixel
// is at `origin` on the root. Does nothing when the server has no cursor image to give.
void composite(xcb_connection_t* connection, QImage& image, QPoint origin);

} // namespace X11Cursor
