/*
 * Builds capture records with fixed dates, so tests that compare times give the same result on
 * every run.
 */
#pragma once

#include "Platform/Store/ObjectContext.h"
#include "Services/Storage/CDCapture.h"
#include "Services/Storage/PersistenceController.h"

#include <QDateTime>
#include <QString>

// Capture records for the library view tests, dated from a fixed moment.
inline const QDateTime libraryEpoch = QDateTime::fromSecsSinceEpoch(1766000000, Qt::UTC);

// The minute offset counts from libraryEpoch, which lets a test put records in a known order. Type
// and size are defaults that callers may overwrite.
inline CDCapture* addCapture(PersistenceController& store, const QString& title, int minute,
                             const QString& type = "screenshot") {
    auto* capture = store.viewContext()->insert<CDCapture>(CDCapture::Entity);
    capture->setId(QUuid::createUuid());
    capture->setTitle(title);
    capture->setCreatedAt(libraryEpoch.addSecs(minute * 60));
    capture->setType(type);
    capture->setWidth(1920);
    capture->setHeight(1080);
    return capture;
}
