/*
 * Builds small station databases for tests: create makes a new database file and runs the given
 * statements in it, and insert and station build the INSERT texts those statements are made of.
 * station fills all twelve values of a row, quoting the caller's texts and keeping the rest fixed.
 */
#include "support/fixturedb.h"

#include "data/database.h"
#include "data/stationschema.h"
#include "platform/stradexerror.h"

#include <QFile>
#include <QTest>

QString FixtureDb::stationColumns()
{
    return StationSchema::columns(true);
}

void FixtureDb::create(const QString& path, const QStringList& statements)
{
    try {
        Database db;
        db.create(path);
        for (const QString& s : statements)
            db.execute(s);
    } catch (const StradexError& e) {
        // qFatal ends the whole test process, so no test goes on with a half-made fixture.
        qFatal("cannot create fixture %s: %s", qPrintable(path), qPrintable(e.message()));
    }
}

QString FixtureDb::insert(const QString& table, const QStringList& values)
{
    // The values are joined as given, without quoting, so each one must already be an SQL literal.
    return QStringLiteral("INSERT INTO \"%1\" VALUES (%2)")
        .arg(table, values.join(QLatin1Char(',')));
}

QString FixtureDb::station(const QString& table, const QString& number, const QString& county,
                           const QString& municipality, int aadt, const QString& images)
{
    // Doubles every single quote, so a'b becomes 'a''b', which SQL reads back as a'b.
    auto quote = [](QString s) {
        return QLatin1Char('\'') + s.replace(QLatin1Char('\''), QLatin1String("''")) +
               QLatin1Char('\'');
    };
    return insert(table,
                  {quote(number), QStringLiteral("'00000202__'"), QStringLiteral("31.28"),
                   QStringLiteral("'MAIN ST'"), QStringLiteral("'BET OAK RD & ELM ST'"),
                   QStringLiteral("40.6704"), QStringLiteral("-74.6438"), QString::number(aadt),
                   quote(number + QStringLiteral("-wrpt-08_01_02_08.html")), quote(municipality),
                   quote(county), images});
}
