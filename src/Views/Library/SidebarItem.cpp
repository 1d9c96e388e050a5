/*
 * Maps an item's kind to its id, label and symbol name, and hashes items for use as keys. The UUID
 * enters only the id and the hash; label() is the same for all folders, and the sidebar shows
 * names from the records instead.
 */
#include "Views/Library/SidebarItem.h"

#include <QHashFunctions>

namespace {

QString upperUuid(const QUuid& uuid) {
    // QUuid prints its hex digits in lower case, hence the conversion.
    return uuid.toString(QUuid::WithoutBraces).toUpper();
}

} // namespace

QList<SidebarItem> SidebarItem::smartFolders() {
    // The sidebar adds its rows in this order.
    return {recent(), allCaptures(), favorites(), screenshots(), recordings()};
}

QString SidebarItem::id() const {
    switch (m_kind) {
    case Kind::recent:
        return "recent";
    case Kind::allCaptures:
        return "allCaptures";
    case Kind::favorites:
        return "favorites";
    case Kind::screenshots:
        return "screenshots";
    case Kind::recordings:
        return "recordings";
    case Kind::folder:
        return "folder-" + upperUuid(m_uuid);
    case Kind::tag:
        return "tag-" + upperUuid(m_uuid);
    }
    // Reached only by a value outside the enum. A new kind needs a case in all three switches.
    return {};
}

QString SidebarItem::label() const {
    switch (m_kind) {
    case Kind::recent:
        return "Recent";
    case Kind::allCaptures:
        return "All Captures";
    case Kind::favorites:
        return "Favorites";
    case Kind::screenshots:
        return "Screenshots";
    case Kind::recordings:
        return "Recordings";
    case Kind::folder:
        return "Folder";
    case Kind::tag:
        return "Tag";
    }
    return {};
}

QString SidebarItem::icon() const {
    switch (m_kind) {
    case Kind::recent:
        return "clock";
    case Kind::allCaptures:
        return "photo.on.rectangle.angled";
    case Kind::favorites:
        return "star";
    case Kind::screenshots:
        return "camera";
    case Kind::recordings:
        return "video";
    case Kind::folder:
        return "folder";
    case Kind::tag:
        return "tag";
    }
    return {};
}

size_t qHash(const SidebarItem& item, size_t seed) {
    // Uses the same two fields as operator==, so equal items get equal hashes. Smart folders share
    // the null UUID and differ by kind alone.
    return qHashMulti(seed, static_cast<int>(item.kind()), item.uuid());
}
