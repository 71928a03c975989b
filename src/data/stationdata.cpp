/*
 * Keeps one database connection with two cursors on it: the station query, which the result set
 * loads its rows from, and the lookup query, which the catalog, column lookups and photo tests
 * share. Each lookup closes the lookup query before giving it a new statement, so they may be
 * called in any order. hasPhotos leaves it open on the row it found, which firstPhotoNames then
 * reads. The result set's load outcome is relayed as queryRan or queryFailed.
 */
#include "data/stationdata.h"

StationData::StationData(QObject* parent)
    : QObject(parent)
{
    connect(&m_resultSet, &ResultSet::loadFinished, this, &StationData::queryRan);
    // The row count is read when the failure arrives, so it gives the rows loaded before the
    // error.
    connect(&m_resultSet, &ResultSet::loadFailed, this, [this](const QString& message) {
        emit queryFailed(message, m_resultSet.recordCount());
    });
}

void StationData::open(const QString& path)
{
    // The result set and both cursors are closed before the connection is reopened, so none is
    // left reading from the previous file.
    m_resultSet.close();
    m_stationQuery.close();
    m_lookupQuery.close();
    m_db.open(path);
}

void StationData::setCurrentTable(const QString& table)
{
    m_currentTable = table;
}

QString StationData::composeArea(AreaKind kind, const QString& county, const QString& municipality)
{
    return m_composer.composeArea(m_currentTable, kind, county, municipality);
}

QStringList StationData::tableCatalog()
{
    m_lookupQuery.close();
    m_lookupQuery.setSql(QueryComposer::tableCatalogStatement());
    m_lookupQuery.open();
    QStringList names;
    for (; !m_lookupQuery.eof(); m_lookupQuery.next())
        names << m_lookupQuery.fieldText(0);
    return names;
}

int StationData::runQuery(const QString& statement)
{
    // The result set is closed before the station query it loaded from is closed and given the new
    // statement.
    m_resultSet.close();
    m_stationQuery.close();
    m_stationQuery.setSql(statement);
    // The statement runs once: the result set executes it and keeps every row.
    m_resultSet.load(m_stationQuery);
    // queryLoading is emitted only while a load is still running, and the count returned is then
    // only the rows read so far.
    if (m_resultSet.isLoading())
        emit queryLoading();
    return m_resultSet.recordCount();
}

QStringList StationData::lookupColumn(const QString& statement)
{
    m_lookupQuery.close();
    m_lookupQuery.setSql(statement);
    m_lookupQuery.open();
    QStringList values;
    for (; !m_lookupQuery.eof(); m_lookupQuery.next())
        values << m_lookupQuery.fieldText(0);
    m_lookupQuery.close();
    return values;
}

QStringList StationData::distinctValues(const QString& column)
{
    return lookupColumn(
        QueryComposer::distinctValuesStatement(column, m_currentTable, m_composer.areaClause()));
}

bool StationData::hasPhotos(const QString& stationNumber)
{
    m_lookupQuery.close();
    m_lookupQuery.setSql(QueryComposer::photoPresenceStatement(m_currentTable, stationNumber));
    m_lookupQuery.open();
    if (m_lookupQuery.eof()) {
        m_lookupQuery.close();
        return false;
    }
    return true;
}

QString StationData::firstPhotoNames(const QString& stationNumber)
{
    // When hasPhotos finds a row it leaves the lookup query on it, so field 0 here is that row's
    // photo names.
    const QString names = hasPhotos(stationNumber) ? m_lookupQuery.fieldText(0) : QString();
    m_lookupQuery.close();
    return names;
}
