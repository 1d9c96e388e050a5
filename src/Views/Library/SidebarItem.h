#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <QtGlobal>

// What the library sidebar selects: one of the five smart folders, a folder or a tag. Two
// items are equal when they are the same kind and, for folders and tags, carry the same UUID.
class SidebarItem {
public:
    enum class Kind { recent, allCaptures, favorites, screenshots, recordings, folder, tag };

    static SidebarItem recent() { return SidebarItem(Kind::recent); }
    static SidebarItem allCaptures() { return SidebarItem(Kind::allCaptures); }
    static SidebarItem favorites() { return SidebarItem(Kind::favorites); }
    static SidebarItem screenshots() { return SidebarItem(Kind::screenshots); }
    static SidebarItem recordings() { return SidebarItem(Kind::recordings); }
    static SidebarItem folder(const QUuid& uuid) { return SidebarItem(Kind::folder, uuid); }
    static SidebarItem tag(const QUuid& uuid) { return SidebarItem(Kind::tag, uuid); }

    // recent, allCaptures, favorites, screenshots, recordings.
    static QList<SidebarItem> smartFolders();

    Kind kind() const { return m_kind; }
    // The folder's or tag's UUID; null for the smart folders.
    QUuid uuid() const { return m_uuid; }

    // "recent", ..., "folder-<UUID>", "tag-<UUID>" with the UUID in upper case.
    QString id() const;
    // "Recent", "All Captures", ..., "Folder", "Tag".
    QString label() const;
    // The symbol name.
    QString icon() const;

    friend bool operator==(const SidebarItem& a, const SidebarItem& b) {
        return a.m_kind == b.m_kind && a.m_uuid == b.m_uuid;
    }
    friend bool operator!=(const SidebarItem& a, const SidebarItem& b) { return !(a == b); }

private:
    explicit SidebarItem(Kind kind, const QUuid& uuid = QUuid())
        : m_kind(kind)
        , m_uuid(uuid) {}

    Kind m_kind;
    QUuid m_uuid;
};

size_t qHash(const SidebarItem& item, size_t seed = 0);
