#pragma once

#include "Platform/Store/Predicate.h"

#include <QList>
#include <QString>

#include <optional>

// Orders fetched records by one attribute; nil sorts before any value.
struct SortDescriptor {
    QString key;
    bool ascending = true;
};

// What to fetch: the records of one entity that match the predicate (all without one), in
// the order of the sort descriptors; records that compare equal keep the store's order.
struct FetchRequest {
    QString entityName;
    std::optional<Predicate> predicate;
    QList<SortDescriptor> sortDescriptors;
};
