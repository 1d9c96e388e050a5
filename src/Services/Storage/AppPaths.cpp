/*
 * Builds each path by joining fixed names to a base folder that QStandardPaths reports. Nothing is
 * created on disk here, so a caller has to make a folder before writing into it.
 */
#include "Services/Storage/AppPaths.h"

#include <QDir>
#include <QStandardPaths>

#include <unistd.h>

namespace {

const QString appFolder = QStringLiteral("Lumeran");

} // namespace

namespace AppPaths {

QString dataDirectory() {
    // The generic location carries no application name, so appFolder is added by hand.
    return QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation) + u'/' + appFolder;
}

QString capturesDirectory() {
    return dataDirectory() + QStringLiteral("/Captures");
}

QString thumbnailsDirectory() {
    return dataDirectory() + QStringLiteral("/Thumbnails");
}

QString storeFile() {
    return dataDirectory() + QStringLiteral("/LumeranModel.sqlite");
}

QString configDirectory() {
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + u'/' +
           appFolder;
}

QString settingsFile() {
    return configDirectory() + QStringLiteral("/Lumeran.json");
}

QString runtimeDirectory() {
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (!runtime.isEmpty())
        return runtime;
    // Reached when Qt reports no runtime folder. The user id keeps users apart in a shared temp
    // folder: id 1000 gives lumeran-runtime-1000.
    return QDir::tempPath() + QStringLiteral("/lumeran-runtime-%1").arg(getuid());
}

} // namespace AppPaths
