#pragma once

#include <QString>

namespace TextFolding {

// The form two texts share when they differ only in case and diacritics: canonical
// decomposition, non-spacing marks dropped, then case folding.
QString fold(const QString& text);

} // namespace TextFolding
