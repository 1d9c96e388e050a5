/*
 * Forwards a folder's captures, parent and children to ManagedObject by relationship name.
 * Children have no setter: the tree is edited from the child's side, through setParentFolder.
 */
#include "Services/Storage/CDFolder.h"

#include "Services/Storage/CDCapture.h"

QSet<CDCapture*> CDFolder::captures() const {
    return objectsAs<CDCapture>("captures");
}

void CDFolder::addCapture(CDCapture* capture) {
    addObject("captures", capture);
}

void CDFolder::removeCapture(CDCapture* capture) {
    removeObject("captures", capture);
}

CDFolder* CDFolder::parentFolder() const {
    return static_cast<CDFolder*>(object("parentFolder"));
}

void CDFolder::setParentFolder(CDFolder* parent) {
    // Null is accepted as a parent: createFolder passes it for a top-level folder.
    setObject("parentFolder", parent);
}

QSet<CDFolder*> CDFolder::childFolders() const {
    return objectsAs<CDFolder>("childFolders");
}
