#pragma once

#include <QString>

// Where Lumeran keeps the user's files, following XDG. Read from the environment at each call,
// so tests that point XDG_* at a temporary folder are honoured.
namespace AppPaths {

QString dataDirectory();       // $XDG_DATA_HOME/Lumeran
QString capturesDirectory();   // .../Captures
QString thumbnailsDirectory(); // .../Thumbnails
QString storeFile();           // .../LumeranModel.sqlite
QString configDirectory();     // $XDG_CONFIG_HOME/Lumeran
QString settingsFile();        // .../Lumeran.json
QString runtimeDirectory();    // $XDG_RUNTIME_DIR, or a private folder under the temp folder

} // namespace AppPaths
