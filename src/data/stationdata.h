#pragma once

#include "data/cursor.h"
#include "data/database.h"
#include "data/querycomposer.h"
#include "data/resultset.h"

#include <QObject>
#include <QStringList>

// The station data that the main window shares among its views: the connection, its two
// query channels (the station query behind the result set and the lookup query), the
// result set, the browsing state (the current table and the composer's query state),
// and the query runner. The views ask it for the current table and for the lookups
// that depend on it; the table choice sets it.
class StationData final : public QObject
{
    Q_OBJECT

public:
    explicit StationData(QObject* parent = nullptr);

    Database& database() { return m_db; }
    Cursor& stationQuery() { return m_stationQuery; }
    Cursor& lookupQuery() { return m_lookupQuery; }
    ResultSet& resultSet() { return m_resultSet; }
    const ResultSet& resultSet() const { return m_resultSet; }
    QueryComposer& composer() { return m_composer; }

    void open(const QString& path);

    // The table that the area statements, the filter's value list and the photo test
    // read: the table choice's text. Every call below reads it anew.
    const QString& currentTable() const { return m_currentTable; }
    void setCurrentTable(const QString& table);

    // The statement for an area of the current table; sets the composer's base query,
    // current query and area clause (see QueryComposer::composeArea).
    QString composeArea(AreaKind kind, const QString& county, const QString& municipality);

    // The table names, upper-cased, in descending order of their stored names. The
    // lookup query is left open at its end.
    QStringList tableCatalog();

    // The query runner: reloads the result set from the statement. A small result is
    // read at once and its count reported through queryRan before this returns; a
    // larger one shows its first rows at once (queryLoading) and reports its count when
    // the rest has been read in the background (queryRan, or queryFailed). A rejected
    // statement raises the engine's error and leaves the result set closed. Returns the
    // rows read so far.
    int runQuery(const QString& statement);

    // Runs a statement on the lookup query and returns the first field of every row as
    // text; the lookup query is closed afterwards.
    QStringList lookupColumn(const QString& statement);

    // The distinct values of a column (an expression as the filter bar names it) in the
    // current table and the current area, in the engine's order.
    QStringList distinctValues(const QString& column);

    // True when the station has photo names in the current table. The lookup query
    // stays open after a test that found photos, as the next user of it closes it first.
    bool hasPhotos(const QString& stationNumber);
    // The photo names of the station's first row with photo names in the current table
    // (in the table's order), read with the photo-presence statement; "" when it has none.
    QString firstPhotoNames(const QString& stationNumber);

signals:
    void queryRan(int recordCount);
    void queryLoading();
    void queryFailed(const QString& message, int rowsRead);

private:
    Database m_db;
    Cursor m_stationQuery{m_db};
    Cursor m_lookupQuery{m_db};
    ResultSet m_resultSet;
    QueryComposer m_composer;
    QString m_currentTable;
};
