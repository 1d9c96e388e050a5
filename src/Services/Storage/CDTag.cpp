/*
 * Forwards a tag's captures to ManagedObject by name; CDCapture::addTag edits the same link from
 * its other end.
 */
#include "Services/Storage/CDTag.h"

#include "Services/Storage/CDCapture.h"

QSet<CDCapture*> CDTag::captures() const {
    return objectsAs<CDCapture>("captures");
}

void CDTag::addCapture(CDCapture* capture) {
    addObject("captures", capture);
}

void CDTag::removeCapture(CDCapture* capture) {
    removeObject("captures", capture);
}
