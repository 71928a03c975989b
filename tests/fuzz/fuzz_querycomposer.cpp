// The query composer with any names and values: every statement it composes selects the
// same rows as the same condition written with bound parameters, on a small station
// database that no statement may change.
//
// An input is a list of the user's actions, one a line (see FuzzSupport::records):
//   table|N                      the table choice: the first or the second table
//   area|K|county|municipality   the navigator: all counties (K 0), a county (1), a
//                                municipality of the county (2)
//   filter|column|operator|value the filter bar (the operator by its text, or by the
//                                first byte of the field among those the bar offers)
//   sort|field                   a click on a column title
//   municipalities|county        the navigator's lookup of a county's municipalities
//   distinct|N                   the filter bar's list of values of column N
//   photo|station                the grid's test for a station's photos

#include "data/cursor.h"
#include "data/filterbarstate.h"
#include "data/querycomposer.h"
#include "data/stationschema.h"
#include "fuzzsupport.h"
#include "platform/stradexerror.h"

#include <QFile>

#include <algorithm>
#include <cstdint>
#include <optional>

using FuzzSupport::fail;
using FuzzSupport::Field;
using FuzzSupport::Record;

namespace {

const QStringList Tables = {QStringLiteral("all data"), QStringLiteral("Odd \"T'able")};

// Names and values that the actions can meet in the data, quotes and a NUL among them.
const QList<QByteArray> Counties = {"Bramton",
                                    "O'Hara",
                                    "All Counties",
                                    "Say \"x\"",
                                    QByteArray("a\0b", 3),
                                    "%_",
                                    "\xc3\x9cnic\xc3\xb8"
                                    "de",
                                    " padded "};
const QList<QByteArray> Municipalities = {"Town", "Ship's Landing", "All Counties", "x' or '1'='1",
                                          "\"quoted\""};

// The station database, made once; its bytes as they must stay.
struct Fixture
{
    FuzzSupport::StationFile file{Tables};
    QByteArray bytes;
};
Fixture* fixture = nullptr;

void makeFixture()
{
    fixture = new Fixture;
    QList<Record> rows;
    for (int i = 0; i < 24; ++i) {
        const QByteArray n = QByteArray::number(1000 + i);
        Record r;
        r << Field(i % 7 == 3 ? n + "'" : n)    // station number
          << Field("00000" + n + "__")          // SRI
          << Field(QByteArray::number(i * 1.5)) // mile post
          << Field(i % 5 ? QByteArray("MAIN ST") : QByteArray("O'NEIL \"AVE\""))
          << Field("BET OAK RD & ELM ST")             // location
          << Field(QByteArray::number(40 + i / 10.0)) // latitude
          << Field(QByteArray::number(-74 - i / 10.0))
          << Field(i % 6 ? QByteArray::number(i * 1000) : QByteArray("n/a")) // AADT
          << Field(n + "-wrpt-08_01_02_08.html")
          << (i % 9 == 8 ? Field() : Field(Municipalities.at(i % Municipalities.size())))
          << (i % 11 == 10 ? Field(QByteArray("")) : Field(Counties.at(i % Counties.size())))
          << (i % 3 ? Field(n + "a-08, " + n + "b-08") : Field());
        rows << r;
    }
    for (const QString& table : Tables) {
        fixture->file.fill(table, rows, int(rows.size()));
        try {
            StationSchema::createIndexes(fixture->file.database(), table, false);
        } catch (const StradexError& e) {
            fail(e.message());
        }
    }
    QFile f(fixture->file.path());
    if (!f.open(QIODevice::ReadOnly))
        fail(QStringLiteral("cannot read the fixture"));
    fixture->bytes = f.readAll();
}

QString text(const Record& r, int i)
{
    return i < r.size() && r.at(i) ? QString::fromUtf8(*r.at(i)) : QString();
}

// A name in a statement, as SQL writes it.
QString quotedName(const QString& name)
{
    QString n = name;
    return QLatin1Char('"') + n.replace(QLatin1Char('"'), QLatin1String("\"\"")) + QLatin1Char('"');
}

struct Statement
{
    QString sql;
    QStringList parameters;
};

struct Rows
{
    QStringList rows; // sorted; the order of equal sort keys is the engine's choice
    QString error;
    bool failed = false;
};

Rows run(const Statement& s)
{
    Rows result;
    Cursor query(fixture->file.database());
    query.setSql(s.sql, s.parameters);
    try {
        for (query.open(); !query.eof(); query.next()) {
            QString row;
            for (int i = 0; i < query.fieldCount(); ++i) {
                const QVariant v = query.value(i);
                row += QString::number(v.typeId()) + QLatin1Char(':') + v.toString() + QChar(0x1F);
            }
            result.rows << row;
        }
    } catch (const StradexError& e) {
        result.failed = true;
        result.error = e.message();
    }
    std::sort(result.rows.begin(), result.rows.end());
    return result;
}

// Runs the composed statement and its reference; they must select the same rows. When
// mustRun, the reference names only what the table has, and neither may fail.
void compare(const QString& composed, const Statement& reference, bool mustRun)
{
    const Rows got = run({composed, {}});
    const Rows expected = run(reference);
    if (mustRun && (got.failed || expected.failed))
        fail(QStringLiteral("a statement failed: %1\n  composed: %2\n  reference: %3")
                 .arg(got.failed ? got.error : expected.error, composed, reference.sql));
    if (got.failed && !expected.failed)
        fail(QStringLiteral("the composed statement fails (%1) where the reference runs\n  "
                            "composed: %2\n  reference: %3 with [%4]")
                 .arg(got.error, composed, reference.sql, reference.parameters.join(u'|')));
    if (!got.failed && !expected.failed && got.rows != expected.rows)
        fail(QStringLiteral("%1 rows instead of %2\n  composed: %3\n  reference: %4 with [%5]")
                 .arg(got.rows.size())
                 .arg(expected.rows.size())
                 .arg(composed, reference.sql, reference.parameters.join(u'|')));
}

// What the program shows after loading a table: all counties.
struct Session
{
    Session() { composer.composeArea(table, kind, {}, {}); }

    QueryComposer composer;
    QString table = Tables.at(0);
    AreaKind kind = AreaKind::AllCounties;
    Statement area{QueryComposer::selectHead(Tables.at(0)), {}};
    Statement current = area;
    // The area's condition, with " where " or " and " before it in a statement.
    Statement areaCondition;
};

void act(Session& s, const Record& r)
{
    const QString action = text(r, 0);
    if (action == QLatin1String("table")) {
        s.table = Tables.at(text(r, 1).isEmpty() ? 0 : text(r, 1).at(0).unicode() % 2);
    } else if (action == QLatin1String("area")) {
        const QString k = text(r, 1);
        static const AreaKind kinds[] = {AreaKind::AllCounties, AreaKind::County,
                                         AreaKind::Municipality};
        s.kind = kinds[k.isEmpty() ? 0 : k.at(0).unicode() % 3];
        const QString county = text(r, 2);
        const QString municipality = text(r, 3);
        const QString composed = s.composer.composeArea(s.table, s.kind, county, municipality);
        const QString head = QueryComposer::selectHead(s.table);
        switch (s.kind) {
        case AreaKind::AllCounties:
            s.areaCondition = {};
            break;
        case AreaKind::County:
            s.areaCondition = {QStringLiteral("county_descr = ?"), {county}};
            break;
        case AreaKind::Municipality:
            s.areaCondition = {QStringLiteral("county_descr = ? and municipality_descr = ?"),
                               {county, municipality}};
            break;
        }
        s.area = {head, s.areaCondition.parameters};
        if (!s.areaCondition.sql.isEmpty())
            s.area.sql += QStringLiteral(" where ") + s.areaCondition.sql;
        s.current = s.area;
        compare(composed, s.area, true);
    } else if (action == QLatin1String("filter")) {
        const QString column = text(r, 1);
        QString op = text(r, 2);
        static const QStringList offered = [] {
            QStringList ops = FilterBarState::operatorsFor(FieldType::Float).mid(1);
            for (const QString& op : FilterBarState::operatorsFor(FieldType::Text).mid(1)) {
                if (!ops.contains(op))
                    ops << op;
            }
            return ops;
        }();
        if (!offered.contains(op))
            op = offered.at(op.isEmpty() ? 0 : op.at(0).unicode() % offered.size());
        const QString value = text(r, 3);
        // The filter bar refuses such a value before anything is composed.
        if (!QueryComposer::searchable(value))
            return;
        const QString composed = s.composer.composeFilter(s.kind, column, op, value);
        s.current = s.area;
        s.current.sql += (s.kind == AreaKind::AllCounties ? QStringLiteral(" where ")
                                                          : QStringLiteral(" and ")) +
                         quotedName(column) + QLatin1Char(' ') + op +
                         (op == QLatin1String("like") ? QStringLiteral(" '%' || ? || '%'")
                                                      : QStringLiteral(" ?"));
        s.current.parameters << value;
        compare(composed, s.current, false);
    } else if (action == QLatin1String("sort")) {
        const QString field = text(r, 1);
        const QString composed = s.composer.composeTitleSort(field);
        Statement sorted = s.current;
        sorted.sql += QStringLiteral(" order by ") + quotedName(field) +
                      (s.composer.sortToggle() ? QStringLiteral(" DESC") : QStringLiteral(" ASC"));
        compare(composed, sorted, false);
    } else if (action == QLatin1String("municipalities")) {
        const QString county = text(r, 1);
        compare(QueryComposer::municipalitiesStatement(s.table, county),
                {QStringLiteral("select distinct(municipality_descr) from ") + quotedName(s.table) +
                     QStringLiteral(" where county_descr = ?"),
                 {county}},
                true);
    } else if (action == QLatin1String("distinct")) {
        const QString n = text(r, 1);
        const QString column =
            StationSchema::columnNames().at(n.isEmpty() ? 0 : n.at(0).unicode() % 12);
        Statement reference{QStringLiteral("select distinct(") + column +
                                QStringLiteral(") from ") + quotedName(s.table),
                            s.areaCondition.parameters};
        if (!s.areaCondition.sql.isEmpty())
            reference.sql += QStringLiteral(" where ") + s.areaCondition.sql;
        compare(QueryComposer::distinctValuesStatement(column, s.table, s.composer.areaClause()),
                reference, true);
    } else if (action == QLatin1String("photo")) {
        const QString station = text(r, 1);
        compare(QueryComposer::photoPresenceStatement(s.table, station),
                {QStringLiteral("select imagenames from ") + quotedName(s.table) +
                     QStringLiteral(" where length(imagenames)>0 and si_station_num = ?"),
                 {station}},
                true);
    }
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int* argc, char*** argv)
{
    FuzzSupport::startQt(argc, argv);
    makeFixture();
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const QList<Record> actions =
        FuzzSupport::records(QByteArrayView(data, qsizetype(size))).mid(0, 16);
    Session session;
    for (const Record& r : actions)
        act(session, r);

    QFile f(fixture->file.path());
    if (!f.open(QIODevice::ReadOnly) || f.readAll() != fixture->bytes)
        fail(QStringLiteral("the station database changed"));
    return 0;
}
