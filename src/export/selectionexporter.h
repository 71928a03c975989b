#pragma once

#include "export/exporthost.h"
#include "export/exportprogress.h"
#include "platform/config.h"
#include "platform/savedialog.h"

#include <QString>

#include <functional>

// The export routine: checks that there is a selection, asks for the file, writes the
// XML packet, the Excel sheet, the HTML report, or the selection for GIS tools and
// spreadsheets (GeoJSON, KML, GeoPackage, CSV), times the writing and reports in the
// status bar. While the file is written a progress window shows how far the writing has
// come (when it takes more than a moment), and its Cancel button stops it. A failed
// export is reported to the user and leaves no partial file behind, nor does a cancelled
// one, which is no failure; cursor, focus, current record and bound controls are
// restored in every case.
class SelectionExporter final
{
public:
    // The status bar's note after an export that changed values to fit its file; empty
    // when none changed.
    static QString changedValuesNote(int count);

    // A millisecond tick counter.
    using Clock = std::function<qint64()>;

    static constexpr const char* NoStationMessage = "No station identified, no report";
    static constexpr const char* SavingText = "Saving...";
    static constexpr const char* SavedSuffix = " saved";
    static constexpr const char* DurationFormat = "Last operation duration: %1 ms";
    static constexpr const char* SaveFailedPrefix = "Save failed: ";
    static constexpr const char* SavingCancelledText = "Saving cancelled";
    static constexpr const char* Disclaimer =
        "Thanks for using Korva Stradex Program. Please refer to the Legal Disclaimer on the "
        "Stradex Help File";
    static constexpr const char* AuthorName = "Korva Zarn";

    // The configuration gives the HTML report its addresses and keys.
    SelectionExporter(ExportHost& host, const Config& config);

    void setClock(Clock clock) { m_clock = std::move(clock); }

    // Exports the selection as the kind; returns true when a file was written.
    bool ExportSelection(ExportKind kind);

    // The save dialog's settings for the kind.
    static SaveDialogOptions dialogOptions(ExportKind kind);

private:
    // One write function for each format, each telling the progress how far it has come.
    // Each raises StradexError when its files cannot be written and ExportCancelled when
    // the user cancels, and leaves no partly written file at any name it gives.
    // Returns the number of values written with U+FFFD because the file cannot hold some
    // of their bytes or characters.
    int write(ExportKind kind, const QString& path, const ExportProgress& progress);
    // The workbook: the file at path.
    int writeXlsSheet(const QString& path, const ExportProgress& progress);
    // The report page at path, its gallery feed beside it (HtmlReportWriter::feedName)
    // and the report assets that its folder lacks.
    int writeHtmlReport(const QString& path, const ExportProgress& progress);

    ExportHost& m_host;
    Config m_config;
    Clock m_clock;
};
