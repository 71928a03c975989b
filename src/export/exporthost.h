#pragma once

#include <QList>
#include <QString>

class Cursor;
class MessageSink;
class ProgressDialog;
class ResultSet;
class SaveDialog;

// The kinds of export, numbered as the program refers to them: the three of the command
// dock, then the formats of the grid's context menu for GIS tools and spreadsheets.
enum class ExportKind : int
{
    Xml = 0,
    Xls = 1,
    Html = 2,
    GeoJson = 3,
    Kml = 4,
    GeoPackage = 5,
    Csv = 6
};

// What the export routine needs of the main window.
class ExportHost
{
public:
    virtual ~ExportHost() = default;

    // The result set behind the grid: the rows to export, in the grid's order.
    virtual ResultSet& resultSet() = 0;
    // The station query that loaded the result set; the HTML report runs its statement
    // once more to list the rows.
    virtual Cursor& stationQuery() = 0;
    // The table choice's text, named in the HTML report's title.
    virtual QString currentTable() const = 0;
    // Status panels: 1 shows the duration of the last export, 3 its state.
    virtual void setPanelText(int panel, const QString& text) = 0;
    // A note beside the status panels on what the last export had to change in the data
    // to write it; the empty text hides it.
    virtual void setExportNote(const QString& text) = 0;
    // The busy (hourglass) cursor over the window while true, the default cursor
    // otherwise. It is switched on before the save dialog opens; the dialog, a window of
    // its own, keeps the ordinary pointer.
    virtual void setBusyCursor(bool busy) = 0;
    // Gives the keyboard focus to the command dock.
    virtual void focusCommandDock() = 0;
    virtual SaveDialog& saveDialog() = 0;
    // Shows a running export's progress, with the button that cancels it.
    virtual ProgressDialog& progressDialog() = 0;
    virtual MessageSink& messages() = 0;
    // The result-set columns of the grid's visible columns, in their display order.
    virtual QList<int> visibleGridColumns() const = 0;
};
