/*
 * Turns the library's sort order, filter, folder, tag and search text into one store query and
 * publishes the captures that match. The setters share one helper that stores a value and signals;
 * fetchCaptures then reads whatever the fields hold at the moment it is called. The constructor
 * and toggleFavorite run that fetch themselves. The selection is held as ids apart from the list,
 * and a fetch does not prune it, so it can name captures the list no longer shows.
 */
#include "ViewModels/LibraryViewModel.h"

#include "Platform/Console.h"
#include "Platform/Store/ObjectContext.h"
#include "Platform/Store/StoreError.h"
#include "Services/Storage/PersistenceController.h"

namespace {

// The field is written before the signal goes out, so a slot that calls the getter already sees
// the new value. Taking the signal as a member pointer lets one body serve properties of different
// types.
template <typename T>
void assign(T& field, const T& value, LibraryViewModel* model, void (LibraryViewModel::*signal)()) {
    if (field == value)
        return;
    field = value;
    emit(model->*signal)();
}

} // namespace

QString LibraryViewModel::rawValue(SortOrder order) {
    switch (order) {
    case SortOrder::dateDescending:
        return "Newest First";
    case SortOrder::dateAscending:
        return "Oldest First";
    case SortOrder::nameAscending:
        return "Name A-Z";
    case SortOrder::nameDescending:
        return "Name Z-A";
    }
    // Reached only by a value outside the enumeration. With no default case, a compiler can warn
    // when a new enumerator is not handled above.
    return {};
}

// Kept by hand: a new enumerator must be added here as well as to the switch in rawValue.
QList<LibraryViewModel::SortOrder> LibraryViewModel::allSortOrders() {
    return {SortOrder::dateDescending, SortOrder::dateAscending, SortOrder::nameAscending,
            SortOrder::nameDescending};
}

QString LibraryViewModel::rawValue(FilterType filter) {
    switch (filter) {
    case FilterType::all:
        return "All";
    case FilterType::screenshots:
        return "Screenshots";
    case FilterType::recordings:
        return "Recordings";
    case FilterType::favorites:
        return "Favorites";
    }
    return {};
}

QList<LibraryViewModel::FilterType> LibraryViewModel::allFilterTypes() {
    return {FilterType::all, FilterType::screenshots, FilterType::recordings,
            FilterType::favorites};
}

LibraryViewModel::LibraryViewModel(PersistenceController& persistence, QObject* parent)
    : QObject(parent)
    , m_persistence(persistence) {
    // Runs with the fields' initial values, newest first and unfiltered. No one can be connected
    // to the new object yet, so its creator has to read captures() rather than wait for the
    // signal.
    fetchCaptures();
}

void LibraryViewModel::setSelectedCaptures(const QSet<QUuid>& selection) {
    assign(m_selectedCaptures, selection, this, &LibraryViewModel::selectedCapturesChanged);
}
void LibraryViewModel::setSearchQuery(const QString& query) {
    assign(m_searchQuery, query, this, &LibraryViewModel::searchQueryChanged);
}
void LibraryViewModel::setSortOrder(SortOrder order) {
    assign(m_sortOrder, order, this, &LibraryViewModel::sortOrderChanged);
}
void LibraryViewModel::setFilterType(FilterType filter) {
    assign(m_filterType, filter, this, &LibraryViewModel::filterTypeChanged);
}
void LibraryViewModel::setSelectedFolderID(const QUuid& id) {
    assign(m_selectedFolderID, id, this, &LibraryViewModel::selectedFolderIDChanged);
}
void LibraryViewModel::setSelectedTagID(const QUuid& id) {
    assign(m_selectedTagID, id, this, &LibraryViewModel::selectedTagIDChanged);
}
// The lists are compared by pointer, so a fetch that yields the same objects in the same order
// signals nothing, even if a capture's own fields have changed.
void LibraryViewModel::setCaptures(const QList<CDCapture*>& captures) {
    assign(m_captures, captures, this, &LibraryViewModel::capturesChanged);
}

void LibraryViewModel::fetchCaptures() {
    FetchRequest request{CDCapture::Entity, {}, {}};
    switch (m_sortOrder) {
    case SortOrder::dateDescending:
        request.sortDescriptors = {{"createdAt", false}};
        break;
    case SortOrder::dateAscending:
        request.sortDescriptors = {{"createdAt", true}};
        break;
    case SortOrder::nameAscending:
        request.sortDescriptors = {{"title", true}};
        break;
    case SortOrder::nameDescending:
        request.sortDescriptors = {{"title", false}};
        break;
    }
    // Each active choice adds one condition and a capture must meet them all: favorites with a
    // folder and a search text gives three, joined by "and".
    QList<Predicate> conditions;
    switch (m_filterType) {
    case FilterType::all:
        break;
    case FilterType::screenshots:
        conditions.append(Predicate::fromFormat("type == %@", {QString("screenshot")}));
        break;
    case FilterType::recordings:
        conditions.append(Predicate::fromFormat("type == %@", {QString("recording")}));
        break;
    case FilterType::favorites:
        conditions.append(Predicate::fromFormat("isFavorite == YES"));
        break;
    }
    if (!m_selectedFolderID.isNull())
        conditions.append(Predicate::fromFormat("folder.id == %@", {m_selectedFolderID}));
    if (!m_selectedTagID.isNull())
        conditions.append(Predicate::fromFormat("ANY tags.id == %@", {m_selectedTagID}));
    if (!m_searchQuery.isEmpty())
        conditions.append(Predicate::fromFormat("title CONTAINS[cd] %@", {m_searchQuery}));
    // With no condition the request keeps its default predicate, so an empty list is never passed
    // to andPredicate.
    if (!conditions.isEmpty())
        request.predicate = Predicate::andPredicate(conditions);

    try {
        setCaptures(m_persistence.viewContext()->fetch<CDCapture>(request));
    } catch (const StoreError& error) {
        Console::line("Failed to fetch captures: " + error.description());
        setCaptures({});
    }
}

// `capture` must not be null. Fetching after the save lets the list follow the new flag: under the
// favorites filter, a capture that has lost it no longer meets the condition.
void LibraryViewModel::toggleFavorite(CDCapture* capture) {
    capture->setIsFavorite(!capture->isFavorite());
    m_persistence.saveReportingFailure();
    fetchCaptures();
}

void LibraryViewModel::selectCapture(const QUuid& id, bool addToSelection) {
    // Works on a copy and assigns it once, so replacing a selection signals a single time, without
    // an empty state in between. Adding an id that is already selected leaves the set equal and
    // signals nothing; it does not deselect.
    QSet<QUuid> selection = addToSelection ? m_selectedCaptures : QSet<QUuid>{};
    selection.insert(id);
    setSelectedCaptures(selection);
}
