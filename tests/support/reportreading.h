#pragma once

#include <QByteArray>
#include <QStringList>

// Reading an HTML report back in tests.
namespace ReportReading {

// The station numbers of the report's rows, in page order (the text of each map-search
// link).
QStringList stations(const QByteArray& report);

} // namespace ReportReading
