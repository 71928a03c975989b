/*
 * Generates synthetic traffic-count station tables that are fully determined by a seed. A single
 * Random is passed by reference through every helper, so each helper's number and order of draws
 * fixes all later values; reordering calls changes all output after that point. makeCounties
 * builds counties with municipalities and a centre point. makeStation fills one row from that
 * list, and recount derives a later year's row from an earlier one. generateShippedTables,
 * YearTablesGenerator and LargeTableGenerator all build rows from these same helpers.
 */
#include "stationgenerator.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <stdexcept>

std::uint64_t Random::next()
{
    // SplitMix64 step: the state advances by a fixed odd constant, then xor-shifts and multiplies
    // mix it, so the sequence depends only on the seed.
    std::uint64_t z = (m_state += 0x9E3779B97F4A7C15ull);
    z = (z ^ (z >> 30)) * 0xBF58476D1CE4E5B9ull;
    z = (z ^ (z >> 27)) * 0x94D049BB133111EBull;
    return z ^ (z >> 31);
}

int Random::between(int lo, int hi)
{
    // The span is computed in 64 bits so that hi - lo + 1 cannot overflow int. For example,
    // between(0, 99) gives a span of 100 and a result lo + (next() % 100). Callers pass lo <= hi.
    const std::uint64_t span = std::uint64_t(std::int64_t(hi) - lo + 1);
    return lo + int(next() % span);
}

namespace {

template <typename T> void shuffle(std::vector<T>& v, Random& r)
{
    // Fisher–Yates from the back: slot i-1 is swapped with a random slot in [0, i-1]. Vectors of
    // size 0 or 1 are left untouched.
    for (std::size_t i = v.size(); i > 1; --i)
        std::swap(v[i - 1], v[std::size_t(r.between(0, int(i) - 1))]);
}

std::string format(const char* pattern, long long a)
{
    // The pattern must take exactly one long long; snprintf truncates output to 63 characters.
    char buf[64];
    std::snprintf(buf, sizeof buf, pattern, a);
    return buf;
}

const std::vector<std::string> kCounties = {
    "Wexmoor",  "Bramton",  "Calder",  "Dunhollow", "Elmsreach",  "Fallowfen", "Greyhaven",
    "Harrowby", "Ironvale", "Juniper", "Kestrel",   "Larchmont",  "Marwick",   "Northmere",
    "Oakridge", "Pellham",  "Quarry",  "Ravensby",  "Stillwater", "Thornbury", "Birchwood",
};

const std::vector<std::string> kPlacePrefixes = {
    "Ash",   "Bell", "Cedar", "Deer",  "East",   "Fair",  "Glen", "High",  "Lake",  "Mill",
    "North", "Oak",  "Pine",  "River", "Spring", "West",  "Wood", "Stone", "Maple", "Rock",
    "Clear", "Fox",  "Green", "Red",   "Silver", "South", "Elk",  "Hazel", "Briar", "Cold",
};
const std::vector<std::string> kPlaceSuffixes = {
    "field", "ton",  "ville", "wood",  "brook", "dale",  "ford", "haven", "port",
    "view",  "burg", "mont",  "ridge", "water", "crest", "ham",  "land",  "side",
};
// The empty kind lets a generated municipality have no kind word at all.
const std::vector<std::string> kPlaceKinds = {" Township", " Borough", " City",
                                              " Town",     " Village", ""};
// makeCounties appends each of these to two or three counties, so a municipality name need not
// identify its county.
const std::vector<std::string> kSharedMunicipalities = {
    "Washington Township", "Union Township", "Franklin Borough", "Springfield", "Town",
};

const std::vector<std::string> kStreetWords = {
    "OAK",      "ELM",      "MAPLE",    "MAIN",       "CHURCH",  "MILL",     "RIVER",     "LAKE",
    "HILL",     "PARK",     "SPRUCE",   "CEDAR",      "WALNUT",  "CHESTNUT", "RIDGE",     "VALLEY",
    "SCHOOL",   "STATION",  "BRIDGE",   "FERRY",      "CANAL",   "FOREST",   "MEADOW",    "ORCHARD",
    "QUARRY",   "SUMMIT",   "UNION",    "WASHINGTON", "LINCOLN", "FRANKLIN", "JEFFERSON", "MADISON",
    "HAMILTON", "PROSPECT", "HIGHLAND", "SUNSET",     "POND",    "BROAD",    "CENTER",    "GROVE",
};
const std::vector<std::string> kStreetKinds = {"RD", "ST",   "AVE",  "BLVD",
                                               "LN", "PIKE", "TPKE", "DR"};
const std::vector<std::string> kDirections = {"N", "S", "E", "W"};
// "__" appears three times, so it is drawn 3 times in 10, against 1 in 10 for each other suffix.
const std::vector<std::string> kSriSuffixes = {"__", "__", "__", "_N", "_S",
                                               "_E", "_W", "NB", "SB", "_1"};

std::string streetName(Random& r)
{
    std::string s;
    // Cases 0–4 each occur 1 time in 10; the plain street form takes the other 5 in 10.
    switch (r.between(0, 9)) {
    case 0:
        s = "STATE HIGHWAY " + std::to_string(r.between(1, 99));
        break;
    case 1:
        s = "COUNTY ROUTE " + std::to_string(r.between(500, 699));
        break;
    case 2:
        s = "US ROUTE " +
            std::to_string(r.pick(std::vector<int>{1, 9, 22, 30, 46, 130, 202, 206, 322}));
        break;
    case 3:
        s = "INTERSTATE " +
            std::to_string(r.pick(std::vector<int>{76, 78, 80, 81, 84, 95, 280, 287}));
        if (r.chance(40))
            s += r.chance(50) ? " EASTBOUND" : " WESTBOUND";
        if (r.chance(10))
            s += " COLLECTOR DISTRIBUTOR RD";
        break;
    case 4:
        s = "OLD " + r.pick(kStreetWords) + " " + r.pick(kStreetKinds);
        break;
    default:
        s = r.pick(kStreetWords) + " " + r.pick(kStreetKinds);
        if (r.chance(15))
            s = r.pick(kDirections) + " " + s;
        break;
    }
    // The name is capped at 50 characters; the 2% leading-space variant takes 49 characters so the
    // total still fits in 50.
    if (s.size() > 50)
        s.resize(50);
    if (r.chance(2))
        s = " " + s.substr(0, 49);
    return s;
}

std::string crossStreet(Random& r)
{
    return r.chance(25) ? "CR " + std::to_string(r.between(500, 699))
                        : r.pick(kStreetWords) + " " + r.pick(kStreetKinds);
}

std::string location(Random& r, const std::string& municipality)
{
    std::string s;
    // Shares: 7 in 20 "BET", 6 mileage, 3 interchange, 2 "AT", and 2 "BET … NEAR … LINE".
    const int form = r.between(0, 19);
    if (form < 7) {
        s = "BET " + crossStreet(r) + " & " + crossStreet(r);
    } else if (form < 13) {
        s = std::to_string(r.between(0, 4)) + "." + std::to_string(r.between(1, 9)) + " MI " +
            r.pick(kDirections) + " OF " + crossStreet(r);
    } else if (form < 16) {
        s = r.pick(kDirections) + " OF " + crossStreet(r) + " INTERCHANGE";
    } else if (form < 18) {
        s = "AT " + crossStreet(r) + " " +
            r.pick(std::vector<std::string>{"BRIDGE", "OVERPASS", "UNDERPASS"});
    } else {
        s = "BET " + crossStreet(r) + " & " + crossStreet(r) + " NEAR " + municipality + " LINE";
    }
    // The location is capped at 73 characters; the 2% trailing-space variant keeps 72 so the
    // result stays within 73.
    if (s.size() > 73)
        s.resize(73);
    if (r.chance(2))
        s = s.substr(0, 72) + " ";
    return s;
}

std::optional<std::string> sri(Random& r)
{
    const int k = r.between(0, 99);
    // In 84% of cases this gives a zero-padded number plus a suffix, e.g. 42 and "_N" give
    // "00000042_N". Route forms take 7%, "Private Road" 2%, and the remaining 7% have no SRI.
    if (k < 84)
        return format("%08lld", r.between(1, 999)) + r.pick(kSriSuffixes);
    if (k < 91) {
        const std::vector<std::string> heads = {"CR", "S", "I", "US", "SR"};
        return r.pick(heads) + std::to_string(r.between(1, 999));
    }
    if (k < 93)
        return std::string("Private Road");
    return std::nullopt;
}

std::string stationNumber(Random& r)
{
    // In 88% of cases the number looks like "3-0-517". Otherwise it is 2 or 3 capital letters
    // followed by digits up to a total of 6 or 7 characters, e.g. 3 letters and total 6 give
    // "KQT482".
    if (r.chance(88))
        return std::to_string(r.between(1, 9)) + "-" + std::to_string(r.between(0, 9)) + "-" +
               std::to_string(r.between(100, 999));
    std::string s;
    const int letters = r.between(2, 3);
    for (int i = 0; i < letters; ++i)
        s += char('A' + r.between(0, 25));
    const int digits = r.between(6, 7) - letters;
    for (int i = 0; i < digits; ++i)
        s += char('0' + r.between(0, 9));
    return s;
}

std::int64_t aadt(Random& r)
{
    // Tiers: 15% under 1000, 35% up to 9999, 35% up to 49999, 12% up to 99999, and 3% up to
    // 142000.
    const int tier = r.between(0, 99);
    if (tier < 15)
        return r.between(300, 999);
    if (tier < 50)
        return r.between(1000, 9999);
    if (tier < 85)
        return r.between(10000, 49999);
    if (tier < 97)
        return r.between(50000, 99999);
    return r.between(100000, 142000);
}

std::string reportName(Random& r, const std::string& station, int year)
{
    // For year 2007 this yields "07", giving e.g. "3-0-517-wrpt-07_05_14_07". Days stop at 28, so
    // every month/day pair exists.
    const std::string yy = format("%02lld", year % 100);
    std::string name = station + "-wrpt-" + yy + "_" + format("%02lld", r.between(1, 12)) + "_" +
                       format("%02lld", r.between(1, 28)) + "_" + yy;
    const int k = r.between(0, 99);
    if (k < 90)
        return name + ".html";
    if (k < 93)
        return name + ".xls";
    if (k < 96)
        return name + ".pdf";
    if (k < 98)
        return name + ".rtf";
    return name + ".txt";
}

std::optional<std::string> imageNames(Random& r, const std::string& station, int year)
{
    // 45% of rows have no photos. Photo counts are 1–3 for 60% of rows, 4–6 for 25%, 7–9 for 10%,
    // and 10–13 for 5%.
    if (r.chance(45))
        return std::nullopt;
    const int k = r.between(0, 99);
    int count = k < 60   ? r.between(1, 3)
                : k < 85 ? r.between(4, 6)
                : k < 95 ? r.between(7, 9)
                         : r.between(10, 13);
    const bool sketch = r.chance(35);
    const std::string yy = format("%02lld", year % 100);
    // The count drops by one until the comma-joined list fits in 160 characters. Names run a, b,
    // c…, and when sketch is set the last name is replaced by "sketch", e.g.
    // "3-0-517a-07,3-0-517sketch-07".
    for (;; --count) {
        std::string s;
        for (int i = 0; i < count; ++i) {
            if (i)
                s += ",";
            if (sketch && i == count - 1)
                s += station + "sketch-" + yy;
            else
                s += station + char('a' + i) + "-" + yy;
        }
        if (s.size() <= 160)
            return s;
    }
}

struct County
{
    std::string name;
    std::vector<std::string> municipalities;
    // Centres are in ten-thousandths of a degree: latitude 40.2000–42.8000, longitude -77.9000 to
    // -74.6000.
    std::int64_t centreLat;
    std::int64_t centreLon;
};

std::vector<County> makeCounties(Random& r)
{
    std::vector<County> counties;
    for (const std::string& name : kCounties) {
        County c{name, {}, 402000 + r.between(0, 26000), -779000 + r.between(0, 33000)};
        // Each county gets 4 to 10 distinct names of at most 25 characters. Duplicates and
        // overlong names are redrawn, so the loop runs until n are accepted.
        const int n = r.between(4, 10);
        std::set<std::string> seen;
        while (int(c.municipalities.size()) < n) {
            std::string m = r.pick(kPlacePrefixes) + r.pick(kPlaceSuffixes) + r.pick(kPlaceKinds);
            if (m.size() <= 25 && seen.insert(m).second)
                c.municipalities.push_back(m);
        }
        counties.push_back(c);
    }
    // A few names recur in several counties.
    for (const std::string& shared : kSharedMunicipalities) {
        // The set keeps a shared name from being added twice to the same county.
        const int times = r.between(2, 3);
        std::set<int> used;
        while (int(used.size()) < times) {
            const int i = r.between(0, int(counties.size()) - 1);
            if (used.insert(i).second)
                counties[std::size_t(i)].municipalities.push_back(shared);
        }
    }
    return counties;
}

StationRow makeStation(Random& r, const std::vector<County>& counties, const std::string& number,
                       int year)
{
    const County& c = r.pick(counties);
    StationRow s;
    s.stationNumber = number;
    s.county = c.name;
    s.municipality = r.pick(c.municipalities);
    s.sri = sri(r);
    s.isIntegerMilePost = r.chance(25);
    // Integer mile posts range over 0–120. Otherwise the value is hundredths from 1 to 12000, i.e.
    // 0.01 to 120.00.
    s.milePostHundredths = s.isIntegerMilePost ? r.between(0, 120) : r.between(1, 12000);
    s.streetName = streetName(r);
    s.location = location(r, s.municipality);
    // The row's point lies within ±0.18° latitude and ±0.22° longitude of its county's centre.
    s.latitudeTenThousandths = c.centreLat + r.between(-1800, 1800);
    s.longitudeTenThousandths = c.centreLon + r.between(-2200, 2200);
    s.aadt = aadt(r);
    s.report = reportName(r, number, year);
    s.imageNames = imageNames(r, number, year);
    return s;
}

// The same station counted again in another year: new count, report and photos.
StationRow recount(Random& r, StationRow s, int year)
{
    // AADT changes by -8% to +8%, truncated by integer division, with a floor of 250; e.g. 10000
    // at -8 becomes 9200. Location fields are kept as they were.
    s.aadt = std::max<std::int64_t>(250, s.aadt + s.aadt * r.between(-8, 8) / 100);
    s.report = reportName(r, s.stationNumber, year);
    s.imageNames = imageNames(r, s.stationNumber, year);
    return s;
}

// Replaces the station number at the start of a report name with another one.
void misnameReport(StationRow& row, const std::string& other)
{
    // This relies on report starting with stationNumber, as reportName builds it, so only the
    // "-wrpt-…" tail is kept.
    row.report = other + row.report.substr(row.stationNumber.size());
}

} // namespace

StationTables generateShippedTables(std::uint64_t seed)
{
    // 620 stations appear in both years, 337 only in 2007 and 420 only in 2008, giving 957 and
    // 1040 rows from 1377 unique numbers.
    constexpr int both = 620, only2007 = 957 - both, only2008 = 1040 - both;
    Random r(seed);
    const std::vector<County> counties = makeCounties(r);

    std::set<std::string> seen;
    std::vector<std::string> numbers;
    while (int(numbers.size()) < both + only2007 + only2008) {
        std::string n = stationNumber(r);
        if (seen.insert(n).second)
            numbers.push_back(n);
    }

    StationTables t;
    for (int i = 0; i < int(numbers.size()); ++i) {
        // Index ranges: [0, 620) are in both years, [620, 957) only in 2007, and [957, 1377) only
        // in 2008; e.g. i = 700 is a 2007-only station.
        const bool in2007 = i < both + only2007;
        const bool in2008 = i < both || i >= both + only2007;
        // Rows that exist only in 2008 are built with year 2008, so their report and photo names
        // carry "08".
        StationRow first = makeStation(r, counties, numbers[std::size_t(i)], in2007 ? 2007 : 2008);
        if (in2007)
            t.year2007.push_back(first);
        if (in2008)
            t.year2008.push_back(in2007 ? recount(r, first, 2008) : first);
    }
    // Without the shuffle, shared stations would sit together at the front of both tables.
    shuffle(t.year2007, r);
    shuffle(t.year2008, r);

    // Nine report names carry another station's number.
    std::set<std::pair<int, int>> misnamed;
    while (misnamed.size() < 9) {
        const int table = r.between(0, 1);
        auto& rows = table == 0 ? t.year2007 : t.year2008;
        const int i = r.between(0, int(rows.size()) - 1);
        // Each (table, row) pair is misnamed at most once. A second pass would cut the wrong
        // prefix length, because the report would no longer start with the row's own number.
        if (!misnamed.insert({table, i}).second)
            continue;
        std::string other;
        do {
            // The replacement number differs from the row's own but may come from any station,
            // including ones absent from that table.
            other = r.pick(numbers);
        } while (other == rows[std::size_t(i)].stationNumber);
        misnameReport(rows[std::size_t(i)], other);
    }
    return t;
}

struct YearTablesGenerator::Counties
{
    // Defined here so that County stays out of the header.
    std::vector<County> list;
};

YearTablesGenerator::YearTablesGenerator(std::uint64_t seed, long long rows,
                                         const std::vector<int>& years)
    : m_random(seed)
    , m_counties(std::make_unique<Counties>(Counties{makeCounties(m_random)}))
    , m_years(years)
    , m_rows(rows)
{
}

YearTablesGenerator::~YearTablesGenerator() = default;

std::vector<StationRow> YearTablesGenerator::nextYear()
{
    const long long n = static_cast<long long>(m_years.size());
    const long long i = static_cast<long long>(m_year);
    // Computed from m_year before it is advanced. For example, 10 rows over 3 years gives counts
    // 4, 3 and 3.
    const long long count = m_rows / n + (i < m_rows % n ? 1 : 0);
    // at() throws std::out_of_range when nextYear is called after the last year.
    const int year = m_years.at(m_year++);
    // The first call creates count stations with unique numbers. Later calls recount the same
    // stations and cut them to that year's count. Counts never rise after the first year, so later
    // years keep a leading subset.
    if (m_stations.empty()) {
        std::set<std::string> seen;
        while (static_cast<long long>(m_stations.size()) < count) {
            std::string number = stationNumber(m_random);
            if (seen.insert(number).second)
                m_stations.push_back(makeStation(m_random, m_counties->list, number, year));
        }
        // A copy is returned; m_stations is kept as the base for the next year's recount.
        return m_stations;
    }
    for (StationRow& s : m_stations)
        s = recount(m_random, s, year);
    if (static_cast<long long>(m_stations.size()) > count)
        m_stations.resize(std::size_t(count));
    return m_stations;
}

struct LargeTableGenerator::Counties
{
    std::vector<County> list;
};

LargeTableGenerator::LargeTableGenerator(std::uint64_t seed)
    : m_random(seed)
    , m_counties(std::make_unique<Counties>(Counties{makeCounties(m_random)}))
{
}

LargeTableGenerator::~LargeTableGenerator() = default;

StationRow LargeTableGenerator::next()
{
    // Numbers are drawn without a duplicate check, so they can recur. The report year is 2007 or
    // 2008 with equal chance.
    return makeStation(m_random, m_counties->list, stationNumber(m_random),
                       m_random.chance(50) ? 2007 : 2008);
}
