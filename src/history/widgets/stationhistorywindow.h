#pragma once

#include "data/stationhistory.h"
#include "history/photofetch.h"
#include "platform/config.h"

#include <QDate>
#include <QWidget>

#include <functional>

class AddressOpener;
class Database;
class HistoryChart;
class HistoryTableModel;
class MessageSink;
class QLabel;
class QModelIndex;
class QPushButton;
class QTableView;
class SaveDialog;

// What the station history window needs from the main window.
struct StationHistoryEnvironment
{
    Config config;
    Database* database = nullptr;
    MessageSink* messages = nullptr;
    AddressOpener* addresses = nullptr;
    SaveDialog* saveDialog = nullptr;
    QString version; // the program's, on the station sheet
    // Today's date for the station sheet; the system's when empty.
    std::function<QDate()> today;
    int photoTimeoutMs = PhotoFetch::DefaultTimeoutMs;
};

// The "Station history" window: one station across the count years, as a table, a
// summary of its growth and a chart, with the station sheet as PDF and the table as CSV.
// One window serves every station: showing another replaces its content. It does not
// block the main window.
class StationHistoryWindow final : public QWidget
{
    Q_OBJECT

public:
    static constexpr const char* Title = "Station history";
    static constexpr const char* SavePdfText = "Save as PDF\u2026";
    static constexpr const char* SaveCsvText = "Save as CSV\u2026";

    explicit StationHistoryWindow(const StationHistoryEnvironment& environment,
                                  QWidget* parent = nullptr);
    ~StationHistoryWindow() override;

    // Reads the station's history and shows it in place of the one before. An error of
    // the database raises StradexError and leaves the content as it was.
    void showStation(const QString& stationNumber);

    const StationHistory& history() const;
    HistoryTableModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    HistoryChart* chart() const { return m_chart; }
    QLabel* headingLabel() const { return m_heading; }
    QLabel* summaryLabel() const { return m_summary; }
    QLabel* problemsLabel() const { return m_problems; }
    QPushButton* pdfButton() const { return m_pdfButton; }
    QPushButton* csvButton() const { return m_csvButton; }

    // The save commands: ask for a file through the save dialog and write it completely
    // or not at all; a failure is shown as an error. Return whether a file was written.
    bool savePdf();
    bool saveCsv();

    // A click on a cell: the photos column opens the photo viewer on that year's names,
    // the report column that year's report page.
    void cellClicked(const QModelIndex& index);

signals:
    void photoRequested(const QString& stationNumber, const QString& imageNames);

private:
    bool save(const QString& title, const QString& suffix, const QString& filter,
              const std::function<void(const QString& path)>& write);
    void writePdf(const QString& path);

    StationHistoryEnvironment m_env;
    HistoryTableModel* m_model;
    QLabel* m_heading;
    QLabel* m_description;
    QTableView* m_table;
    QLabel* m_summary;
    QLabel* m_problems;
    HistoryChart* m_chart;
    QPushButton* m_pdfButton;
    QPushButton* m_csvButton;
};
