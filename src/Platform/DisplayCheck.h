#pragma once

#include <QString>

namespace DisplayCheck {

// Empty when an X11 connection to `display` can be opened, otherwise why not, in words for the
// user. Qt aborts with a core dump when it cannot connect, so the app asks first.
QString x11Problem(const QString& display);

} // namespace DisplayCheck
