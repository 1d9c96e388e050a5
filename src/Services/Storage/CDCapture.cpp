/*
 * Forwards a capture's folder and tag links to ManagedObject by relationship name; the names must
 * match those in PersistenceController::createModel.
 */
#include "Services/Storage/CDCapture.h"

#include "Services/Storage/CDFolder.h"
#include "Services/Storage/CDTag.h"

CDFolder* CDCapture::folder() const {
    // The cast is unchecked and relies on the model declaring CDFolder as this relationship's
    // target.
    return static_cast<CDFolder*>(object("folder"));
}

void CDCapture::setFolder(CDFolder* folder) {
    setObject("folder", folder);
}

QSet<CDTag*> CDCapture::tags() const {
    return objectsAs<CDTag>("tags");
}

void CDCapture::addTag(CDTag* tag) {
    addObject("tags", tag);
}

void CDCapture::removeTag(CDTag* tag) {
    removeObject("tags", tag);
}
