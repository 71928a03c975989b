#pragma once

#include <QString>

#include <cstddef>

class StationData;

namespace BenchSupport {
// A copy of the embedded station database in the bench folder.
QString shippedDatabase();
// A generated database with one table "all data" of the given number of rows, made
// once by make-station-db and kept in the bench folder.
QString largeDatabase(long long rows);
// A generated database of the given number of rows spread over year tables "aadt 1989"
// to "aadt 2008" (as many as years), the same stations in every year, made once by
// make-station-db and kept in the bench folder.
QString yearTablesDatabase(long long rows, int years);
// The station data of a database with all of its table "all data" loaded, opened once
// per database for the whole run.
StationData& allDataOf(const QString& database);
// The peak resident memory of the process so far, in bytes.
std::size_t peakResidentBytes();
// The resident memory of the process now, in bytes.
std::size_t residentBytes();
// A size that /proc/self/status gives in kB, in bytes: "VmRSS:" (all resident memory),
// "RssAnon:" (the process's private memory, without the pages of mapped files, which
// belong to the system's page cache), "VmHWM:" (the peak resident memory since the
// start, or since it was reset through /proc/self/clear_refs).
double statusBytes(const char* field);
} // namespace BenchSupport
