#pragma once

#include "Services/Storage/CDCapture.h"

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QUuid>

class PersistenceController;

// What the library's grid and list show: the captures that match the filter, folder, tag and
// search text, in sort order, and the selection. Setting a field never fetches by itself:
// callers set the fields, then call fetchCaptures(). Each setter signals only on a change.
class LibraryViewModel : public QObject {
    Q_OBJECT
    Q_PROPERTY(QList<CDCapture*> captures READ captures NOTIFY capturesChanged)
    Q_PROPERTY(QSet<QUuid> selectedCaptures READ selectedCaptures WRITE setSelectedCaptures NOTIFY
                   selectedCapturesChanged)
    Q_PROPERTY(QString searchQuery READ searchQuery WRITE setSearchQuery NOTIFY searchQueryChanged)
    Q_PROPERTY(SortOrder sortOrder READ sortOrder WRITE setSortOrder NOTIFY sortOrderChanged)
    Q_PROPERTY(FilterType filterType READ filterType WRITE setFilterType NOTIFY filterTypeChanged)
    Q_PROPERTY(QUuid selectedFolderID READ selectedFolderID WRITE setSelectedFolderID NOTIFY
                   selectedFolderIDChanged)
    Q_PROPERTY(
        QUuid selectedTagID READ selectedTagID WRITE setSelectedTagID NOTIFY selectedTagIDChanged)

public:
    enum class SortOrder { dateDescending, dateAscending, nameAscending, nameDescending };
    Q_ENUM(SortOrder)
    enum class FilterType { all, screenshots, recordings, favorites };
    Q_ENUM(FilterType)

    // "Newest First", "Oldest First", "Name A-Z", "Name Z-A".
    static QString rawValue(SortOrder order);
    static QList<SortOrder> allSortOrders();
    // "All", "Screenshots", "Recordings", "Favorites".
    static QString rawValue(FilterType filter);
    static QList<FilterType> allFilterTypes();

    // Keeps `persistence` (which must outlive this) and fetches once.
    explicit LibraryViewModel(PersistenceController& persistence, QObject* parent = nullptr);

    QList<CDCapture*> captures() const { return m_captures; }
    QSet<QUuid> selectedCaptures() const { return m_selectedCaptures; }
    void setSelectedCaptures(const QSet<QUuid>& selection);
    QString searchQuery() const { return m_searchQuery; }
    void setSearchQuery(const QString& query);
    SortOrder sortOrder() const { return m_sortOrder; }
    void setSortOrder(SortOrder order);
    FilterType filterType() const { return m_filterType; }
    void setFilterType(FilterType filter);
    // A null QUuid is "no folder" / "no tag".
    QUuid selectedFolderID() const { return m_selectedFolderID; }
    void setSelectedFolderID(const QUuid& id);
    QUuid selectedTagID() const { return m_selectedTagID; }
    void setSelectedTagID(const QUuid& id);

    // Runs the library's query on the view context. A failure prints "Failed to fetch
    // captures: " and the reason, and empties the list.
    void fetchCaptures();
    // Flips the favourite flag, saves (a failure is reported on stderr and stays pending)
    // and fetches again.
    void toggleFavorite(CDCapture* capture);
    // Without `addToSelection` the selection becomes exactly `id`; with it, `id` joins it.
    void selectCapture(const QUuid& id, bool addToSelection);

signals:
    void capturesChanged();
    void selectedCapturesChanged();
    void searchQueryChanged();
    void sortOrderChanged();
    void filterTypeChanged();
    void selectedFolderIDChanged();
    void selectedTagIDChanged();

private:
    void setCaptures(const QList<CDCapture*>& captures);

    PersistenceController& m_persistence;
    QList<CDCapture*> m_captures;
    QSet<QUuid> m_selectedCaptures;
    QString m_searchQuery;
    SortOrder m_sortOrder = SortOrder::dateDescending;
    FilterType m_filterType = FilterType::all;
    QUuid m_selectedFolderID;
    QUuid m_selectedTagID;
};
