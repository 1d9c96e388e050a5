#pragma once

#include "Platform/ScreenCapture/ShareableDisplay.h"

#include <QImage>
#include <QList>

// One display as it looked when an overlay opened over it.
struct FrozenScreen {
    ShareableDisplay display;
    QImage image; // the whole display, at its pixel size
};

using FrozenScreens = QList<FrozenScreen>;
