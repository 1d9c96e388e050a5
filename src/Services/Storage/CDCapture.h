/*
 * Gives typed access to one capture record whose values ManagedObject holds by name. Each getter
 * and setter passes an attribute name as a string, so name and type must agree with the capture
 * entity in PersistenceController::createModel; the compiler cannot check that. The class adds no
 * data members of its own.
 */
#pragma once

#include "Platform/Store/ManagedObject.h"

#include <QDateTime>
#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

// Forward declarations are enough for pointers. The casts need the complete types, so the
// relationship methods are defined in the .cpp file.
class CDFolder;
class CDTag;

// A stored capture. Every value lives in the view context; nil (std::nullopt) stays apart
// from an empty text. `type` holds "screenshot" or "recording"; `fileURL` and `thumbnailURL`
// are plain file paths.
class CDCapture : public ManagedObject {
public:
    // Used both to declare the entity in the model and to insert a record, so the two cannot drift
    // apart.
    static constexpr const char* Entity = "CDCapture";

    std::optional<QUuid> id() const { return uuidValue("id"); }
    void setId(const std::optional<QUuid>& id) { setValue("id", optionalValue(id)); }
    std::optional<QString> title() const { return stringValue("title"); }
    void setTitle(const std::optional<QString>& title) { setValue("title", optionalValue(title)); }
    std::optional<QDateTime> createdAt() const { return dateValue("createdAt"); }
    void setCreatedAt(const std::optional<QDateTime>& date) {
        setValue("createdAt", optionalValue(date));
    }
    std::optional<QString> fileURL() const { return stringValue("fileURL"); }
    void setFileURL(const std::optional<QString>& path) {
        setValue("fileURL", optionalValue(path));
    }
    std::optional<QString> thumbnailURL() const { return stringValue("thumbnailURL"); }
    void setThumbnailURL(const std::optional<QString>& path) {
        setValue("thumbnailURL", optionalValue(path));
    }
    std::optional<QString> type() const { return stringValue("type"); }
    void setType(const std::optional<QString>& type) { setValue("type", optionalValue(type)); }
    // Width, height and the favourite flag have no nil form; the model gives them the defaults 0,
    // 0 and false.
    qint32 width() const { return int32Value("width"); }
    void setWidth(qint32 width) { setValue("width", width); }
    qint32 height() const { return int32Value("height"); }
    void setHeight(qint32 height) { setValue("height", height); }
    bool isFavorite() const { return boolValue("isFavorite"); }
    void setIsFavorite(bool favorite) { setValue("isFavorite", favorite); }

    CDFolder* folder() const;
    void setFolder(CDFolder* folder); // the folder's `captures` follows
    QSet<CDTag*> tags() const;
    void addTag(CDTag* tag); // the tag's `captures` follows
    void removeTag(CDTag* tag);

private:
    // The constructor is private so that outside code obtains records through the context's
    // insert; the friend's model supplies the factory that calls it.
    friend class PersistenceController;
    CDCapture() = default;
};
