#pragma once

#include "Platform/Media/MediaTime.h"

#include <QImage>

// One captured video frame. The image is 32-bit BGRA in memory (QImage::Format_RGB32 or
// Format_ARGB32 on a little-endian machine), which is what an X11 grab gives; a grab buffer
// can be wrapped without a copy through QImage's cleanup-function constructor. QImage shares
// its pixels by reference count, so a frame is cheap to pass between threads.
struct VideoFrame {
    QImage image;
    MediaTime presentationTime{0};
};
