#pragma once

#include <QString>

// The two streams the app writes to. Console lines are part of the app's behaviour and go to
// stdout; diagnostics go to stderr. Each call writes one whole line and flushes it, so lines
// from a crash or a kill are never lost in a buffer.
namespace Console {

void line(const QString& text);
void warn(const QString& text);

} // namespace Console
