/*
 * Describes and builds a station table in SQLite: a fixed list of the twelve column names, the
 * matching column list with declared types, and statements that create the table and its partial
 * indexes. createTable and createIndexes both run through Database::execute with the table name
 * passed through QueryComposer::sqlName, and the indexes are meant to follow the rows.
 */
#include "data/stationschema.h"

#include "data/database.h"
#include "data/querycomposer.h"

const QStringList& StationSchema::columnNames()
{
    static const QStringList names{
        "SI_STATION_NUM", "SI_SRI", "SI_MP",  "SI_STREET_NAME",     "SI_LOCATION",  "SI_LAT",
        "SI_LON",         "AADT",   "REPORT", "municipality_descr", "county_descr", "IMAGENAMES"};
    return names;
}

QString StationSchema::columns(bool keyed)
{
    // With keyed true the text begins "(SI_STATION_NUM TEXT PRIMARY KEY, SI_SRI TEXT, ..."; with
    // keyed false, %1 becomes empty and the column is plain TEXT.
    return QStringLiteral("(SI_STATION_NUM TEXT%1, SI_SRI TEXT, SI_MP NUMERIC, "
                          "SI_STREET_NAME TEXT, SI_LOCATION TEXT, SI_LAT NUMERIC, SI_LON NUMERIC, "
                          "AADT INTEGER, REPORT TEXT, municipality_descr TEXT, county_descr TEXT, "
                          "IMAGENAMES TEXT)")
        .arg(keyed ? QStringLiteral(" PRIMARY KEY") : QString());
}

void StationSchema::createTable(Database& db, const QString& table, bool keyed)
{
    db.execute(QStringLiteral("CREATE TABLE \"%1\" ").arg(QueryComposer::sqlName(table)) +
               columns(keyed));
}

void StationSchema::createIndexes(Database& db, const QString& table, bool keyed)
{
    const QString name = QueryComposer::sqlName(table);
    if (!keyed)
        db.execute(QStringLiteral("CREATE INDEX \"%1 station\" ON \"%1\" (SI_STATION_NUM) "
                                  "WHERE SI_STATION_NUM IS NOT NULL")
                       .arg(name));
    db.execute(QStringLiteral("CREATE INDEX \"%1 county\" ON \"%1\" (county_descr) "
                              "WHERE county_descr IS NOT NULL")
                   .arg(name));
}
