/*
 * Builds the station SQL texts by joining strings. The select head gives each column its display
 * alias. composeArea fixes the area part and stores it as both the base and the current query.
 * composeFilter adds one condition to that base, and composeTitleSort orders the current query. So
 * filters and title sorts build on whatever composeArea last stored, and before any composeArea
 * call the base is empty. The static lookup statements keep no state; they quote values with
 * sqlValue and table names with sqlName.
 */
#include "data/querycomposer.h"

AreaKind QueryComposer::areaKind(bool isRoot, bool hasChildren)
{
    if (isRoot)
        return AreaKind::AllCounties;
    if (hasChildren)
        return AreaKind::County;
    return AreaKind::Municipality;
}

QString QueryComposer::sqlValue(const QString& value)
{
    QString v = value;
    v.replace(QLatin1Char('\''), QLatin1String("''"));
    // Quotes are doubled before NUL is replaced, so the quotes inside the replacement stay single:
    // "a'b" becomes a''b, and x, NUL, y becomes x'||char(0)||'y, which between the outer quotes
    // reads 'x'||char(0)||'y'.
    return v.replace(QChar(0), QLatin1String("'||char(0)||'"));
}

bool QueryComposer::searchable(const QString& value)
{
    return !value.contains(QChar(0));
}

QString QueryComposer::sqlName(const QString& name)
{
    QString n = name;
    return n.replace(QLatin1Char('"'), QLatin1String("\"\""));
}

QString QueryComposer::selectHead(const QString& table)
{
    return QStringLiteral("SELECT si_station_num as \"Station Number\", si_street_name as "
                          "\"Street-Route Name\", SI_location  as \"Location\", si_mp as \"Mile "
                          "Post\",aadt as \"AADT\",report as \"AADT Report\",si_sri as "
                          "\"SRI\",municipality_descr as \"Municipality\", county_descr as "
                          "\"County\", si_lat as \"Latitude\", si_lon as \"Longitude\",imagenames "
                          "as \"Images\" FROM \"") +
           sqlName(table) + QLatin1Char('"');
}

QString QueryComposer::composeArea(const QString& table, AreaKind kind, const QString& county,
                                   const QString& municipality)
{
    const QString head = selectHead(table);
    const QString c = sqlValue(county);
    const QString m = sqlValue(municipality);
    QString statement;
    switch (kind) {
    case AreaKind::County:
        m_areaClause = QStringLiteral(" where county_descr='") + c + QLatin1Char('\'');
        m_baseQuery = head + QStringLiteral(" where   county_descr='") + c + QLatin1Char('\'');
        statement = head + QStringLiteral(" where  county_descr='") + c +
                    QStringLiteral("' order by county_descr, municipality_descr");
        break;
    case AreaKind::Municipality:
        m_areaClause = QStringLiteral(" where county_descr = '") + c +
                       QStringLiteral("' and municipality_descr ='") + m + QLatin1Char('\'');
        m_baseQuery = head + QStringLiteral(" where  county_descr = '") + c +
                      QStringLiteral("' and municipality_descr ='") + m + QLatin1Char('\'');
        // Municipality rows sort by street, county and all-county rows by county then
        // municipality. The order goes only into the returned statement, never into m_baseQuery,
        // so later filters can still append conditions to it.
        statement = m_baseQuery + QStringLiteral(" order by si_street_name");
        break;
    case AreaKind::AllCounties:
        m_areaClause.clear();
        m_baseQuery = head;
        statement = head + QStringLiteral(" order by county_descr, municipality_descr");
        break;
    }
    // Resetting the current query here drops any earlier filter, so a title sort after an area
    // change sorts the whole area.
    m_currentQuery = m_baseQuery;
    return statement;
}

QString QueryComposer::composeFilter(AreaKind selectedArea, const QString& column,
                                     const QString& op, const QString& value)
{
    // For all counties the base has no where clause yet; otherwise it already ends in a condition,
    // so the filter joins with and. Example: for a county, column AADT, op > and value 100 append
    // and "AADT" > '100' and order by "AADT".
    const QString connector = selectedArea == AreaKind::AllCounties ? QStringLiteral(" where\"")
                                                                    : QStringLiteral(" and \"");
    const QString k = sqlName(column);
    const QString v = sqlValue(value);
    // For like the value is wrapped in % on both sides, so it matches anywhere in the field.
    const QString quoted = op == QLatin1String("like")
                               ? QStringLiteral("'%") + v + QStringLiteral("%'")
                               : QLatin1Char('\'') + v + QLatin1Char('\'');
    m_currentQuery =
        m_baseQuery + connector + k + QStringLiteral("\" ") + op + QLatin1Char(' ') + quoted;
    return m_currentQuery + QStringLiteral(" order by \"") + k + QLatin1Char('"');
}

QString QueryComposer::composeTitleSort(const QString& fieldName)
{
    // The toggle is shared by all fields and starts false, so the first title click sorts
    // descending and the next ascending, whichever field was clicked.
    m_sortToggle = !m_sortToggle;
    const QString direction = m_sortToggle ? QStringLiteral("DESC") : QStringLiteral("ASC");
    return m_currentQuery + QStringLiteral(" order by \"") + sqlName(fieldName) +
           QStringLiteral("\" ") + direction;
}

QString QueryComposer::tableCatalogStatement()
{
    return QStringLiteral(
        "select upper(name) from sqlite_master where type=\"table\" order by name desc");
}

QString QueryComposer::countiesStatement(const QString& table)
{
    return QStringLiteral("select distinct(county_descr) from \"") + sqlName(table) +
           QLatin1Char('"');
}

QString QueryComposer::municipalitiesStatement(const QString& table, const QString& county)
{
    return QStringLiteral("select distinct(municipality_descr) from \"") + sqlName(table) +
           QStringLiteral("\" where county_descr='") + sqlValue(county) + QLatin1Char('\'');
}

QString QueryComposer::distinctValuesStatement(const QString& column, const QString& table,
                                               const QString& areaClause)
{
    return QStringLiteral("select distinct(") + column + QStringLiteral(") from \"") +
           sqlName(table) + QStringLiteral("\" ") + areaClause;
}

QString QueryComposer::photoPresenceStatement(const QString& table, const QString& stationNumber)
{
    return QStringLiteral("select imagenames from \"") + sqlName(table) +
           QStringLiteral("\" where length(imagenames)>0 and si_station_num='") +
           sqlValue(stationNumber) + QLatin1Char('\'');
}

QString QueryComposer::stationCountText(int count)
{
    return QStringLiteral("Number of stations: ") + QString::number(count);
}
