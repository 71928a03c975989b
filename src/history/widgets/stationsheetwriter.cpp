/*
 * Draws the one-page A4 station sheet as PDF on any device, top to bottom, with a running y in
 * points. It draws the heading, the latest year's description, the history table, the notes, the
 * chart, the photo or its note, and a footer. A local HistoryTableModel built from the sheet's
 * history supplies the table's texts and marks, and HistoryMarks their colours, so cells are
 * marked as in the window; HistoryChart::paint draws the chart as the window does. A painter that
 * cannot begin or finish raises StradexError.
 */
#include "history/widgets/stationsheetwriter.h"

#include "history/historytablemodel.h"
#include "history/widgets/historychart.h"
#include "history/widgets/historymarks.h"
#include "platform/stradexerror.h"

#include <QFontMetricsF>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>

namespace {

// The sheet is laid out in points: the writer's resolution is 72 dots per inch.
constexpr int Resolution = 72;
// 40 points on every side: 40 + 515 + 40 = 595 across the page.
constexpr double Margin = 40;
constexpr double ContentWidth = 515; // A4 is 595 points wide

const QColor RuleColour(180, 180, 180);
const QColor NoteColour(110, 110, 110);

// A model column and its width on the sheet in points.
struct TableColumn
{
    int column;
    double width;
};
// The history table's columns on the sheet, 515 points in all.
const TableColumn SheetColumns[] = {
    {HistoryTableModel::YearColumn, 34},     {HistoryTableModel::AadtColumn, 42},
    {HistoryTableModel::ChangeColumn, 42},   {HistoryTableModel::PercentColumn, 46},
    {HistoryTableModel::RouteColumn, 72},    {HistoryTableModel::LocationColumn, 100},
    {HistoryTableModel::MilePostColumn, 34}, {HistoryTableModel::MunicipalityColumn, 66},
    {HistoryTableModel::CountyColumn, 50},   {HistoryTableModel::PhotosColumn, 29},
};

// AADT, change and percent are taken to be consecutive column numbers in the model; these are
// right-aligned.
bool isNumberColumn(int column)
{
    return column >= HistoryTableModel::AadtColumn && column <= HistoryTableModel::PercentColumn;
}

QFont sheetFont(double points, bool bold = false)
{
    QFont f(QStringLiteral("Tahoma"));
    f.setPointSizeF(points);
    f.setBold(bold);
    return f;
}

// Draws text wrapped into the width from the top of a rectangle; returns its height.
double drawWrapped(QPainter& p, const QRectF& area, const QString& text)
{
    // The height is measured with the same flags the text is drawn with, so the caller can place
    // the next text directly below it.
    const QRectF used = p.boundingRect(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    p.drawText(area, Qt::TextWordWrap | Qt::AlignLeft | Qt::AlignTop, text);
    return used.height();
}

// A blank value shows as "-", so "Route: -" rather than "Route: ".
QString described(const QString& label, const QString& value)
{
    return label + QStringLiteral(": ") +
           (value.trimmed().isEmpty() ? QStringLiteral("-") : value.trimmed());
}

// Rows are 12 points high unless the header and all rows would pass maxHeight; then they shrink to
// fit, but not below 6. With maxHeight 320 and 30 rows, 31 × 12 = 372 is too tall, so rows become
// 320 / 31 ≈ 10.3. From 53 rows on, rows stay at 6 and the table grows past maxHeight. Returns the
// height drawn.
double drawTable(QPainter& p, double top, double left, double maxHeight,
                 const HistoryTableModel& model)
{
    const int rows = model.rowCount();
    double rowHeight = 12;
    if ((rows + 1) * rowHeight > maxHeight)
        rowHeight = std::max(6.0, maxHeight / (rows + 1));
    // The font is 0.62 of the row height, at most 7.5 points; 12-point rows give 7.44.
    p.setFont(sheetFont(std::min(7.5, rowHeight * 0.62), true));
    double x = left;
    double y = top;
    for (const TableColumn& c : SheetColumns) {
        const QRectF cell(x + 2, y, c.width - 4, rowHeight);
        // Header texts are elided to the cell's width so that they never run into the next column.
        p.drawText(cell,
                   (isNumberColumn(c.column) ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter,
                   p.fontMetrics().elidedText(model.headerData(c.column, Qt::Horizontal).toString(),
                                              Qt::ElideRight, int(cell.width())));
        x += c.width;
    }
    y += rowHeight;
    p.setPen(RuleColour);
    p.drawLine(QPointF(left, y), QPointF(x, y));
    p.setFont(sheetFont(std::min(7.5, rowHeight * 0.62)));
    for (int row = 0; row < rows; ++row) {
        x = left;
        const bool readable = model.history().years().at(row).readable();
        for (const TableColumn& c : SheetColumns) {
            const HistoryTableModel::Mark mark = model.mark(row, c.column);
            QRectF cell(x, y, c.width, rowHeight);
            // The mark's fill covers the whole cell before its text is drawn.
            if (const QColor fill = HistoryMarks::fill(mark); fill.isValid())
                p.fillRect(cell, fill);
            x += c.width;
            // For an unreadable year, the route cell stretches to the right content edge, as the
            // window's span does. x jumps there, so the check at the end of the loop stops the row
            // after that cell.
            if (!readable && c.column == HistoryTableModel::RouteColumn) {
                // The problem runs over the columns that hold nothing for the year.
                cell.setRight(left + ContentWidth);
                x = cell.right();
            }
            const bool right = isNumberColumn(c.column);
            // Readable rows are drawn in black; an unreadable row uses its mark's text colour.
            p.setPen(readable ? QColor(Qt::black) : HistoryMarks::text(mark));
            const QRectF textArea = cell.adjusted(2, 0, -2, 0);
            const QString text = p.fontMetrics().elidedText(model.text(row, c.column),
                                                            Qt::ElideRight, int(textArea.width()));
            p.drawText(textArea, (right ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignVCenter, text);
            if (x >= left + ContentWidth)
                break;
        }
        y += rowHeight;
    }
    p.setPen(RuleColour);
    // The closing rule spans the full content width. The returned height is (rows + 1) ×
    // rowHeight, header included.
    p.drawLine(QPointF(left, y), QPointF(left + ContentWidth, y));
    return y - top;
}

} // namespace

void StationSheetWriter::write(QIODevice& out, const StationSheet& sheet)
{
    const StationHistory& h = sheet.history;
    HistoryTableModel model;
    model.setHistory(h);

    QPdfWriter pdf(&out);
    // At 72 dots per inch one device unit is one point. With zero page margins, coordinates start
    // at the paper's corner, and Margin alone does the spacing.
    pdf.setResolution(Resolution);
    pdf.setPageLayout(QPageLayout(QPageSize(QPageSize::A4), QPageLayout::Portrait,
                                  QMarginsF(0, 0, 0, 0), QPageLayout::Point));
    pdf.setTitle(QStringLiteral("Station %1").arg(h.stationNumber()));
    pdf.setCreator(QStringLiteral("Stradex %1").arg(sheet.version));
    QPainter p;
    if (!p.begin(&pdf))
        throw StradexError(QStringLiteral("Cannot write the station sheet"));

    const double left = Margin;
    const double width = ContentWidth;
    // An A4 page is 842 points high.
    const double bottom = 842 - Margin;
    double y = Margin;

    p.setFont(sheetFont(16, true));
    p.drawText(QRectF(left, y, width, 22), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Station %1").arg(h.stationNumber()));
    p.setFont(sheetFont(9));
    p.setPen(NoteColour);
    // The right-aligned title shares the heading's 22-point line.
    p.drawText(QRectF(left, y, width, 22), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Station history"));
    p.setPen(Qt::black);
    y += 26;

    p.setFont(sheetFont(9.5));
    if (const StationYear* latest = h.latest()) {
        QString route = described(QStringLiteral("Route"), latest->route);
        if (!latest->sri.trimmed().isEmpty())
            route += QStringLiteral(" (SRI %1)").arg(latest->sri.trimmed());
        // Printing with 'g' and 15 digits shows 12.5 as "12.5", without trailing zeros.
        if (!latest->milePost.isNull())
            route += QStringLiteral(", mile post %1")
                         .arg(QString::number(latest->milePost.toDouble(), 'g', 15));
        const QString lines[] = {
            route,
            described(QStringLiteral("Location"), latest->location),
            described(QStringLiteral("Municipality"), latest->municipality) +
                QStringLiteral("    ") + described(QStringLiteral("County"), latest->county),
            QStringLiteral("As counted in %1 (table \"%2\")").arg(latest->year).arg(latest->table),
        };
        // Each description line is 13 points high; without a latest year the block is left out.
        for (const QString& line : lines) {
            p.drawText(QRectF(left, y, width, 13), Qt::AlignLeft | Qt::AlignVCenter, line);
            y += 13;
        }
    }
    y += 8;

    // The table gets at most 320 points, apart from the 6-point floor drawTable keeps on its rows.
    y += drawTable(p, y, left, 320, model) + 6;

    p.setFont(sheetFont(8.5));
    p.setPen(Qt::black);
    // The summary is always listed. The flagged and shared-year texts are listed only when not
    // empty, and every problem follows. Each is wrapped to the width, 2 points apart.
    QStringList notes{h.summary()};
    if (!model.flaggedText().isEmpty())
        notes << model.flaggedText();
    if (!model.sharedYearText().isEmpty())
        notes << model.sharedYearText();
    notes << h.problems();
    for (const QString& note : notes)
        y += drawWrapped(p, QRectF(left, y, width, 60), note) + 2;
    y += 6;

    // The chart.
    p.setFont(sheetFont(9, true));
    p.drawText(QRectF(left, y, width, 13), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("AADT by year"));
    y += 14;
    const double footerTop = bottom - 12;
    // The chart takes half of what is left above the footer, at most 170 points, and leaves the
    // rest for the photo. At y = 500 the footer is at 842 − 40 − 12 = 790, so the chart gets (790
    // − 500) / 2 = 145.
    const double chartHeight = std::min(170.0, (footerTop - y) / 2);
    p.setFont(sheetFont(7));
    HistoryChart::paint(p, QRectF(left, y, width, chartHeight), h);
    y += chartHeight + 10;

    // The photo, as large as the rest of the page allows.
    p.setFont(sheetFont(8));
    const double captionHeight = 12;
    // The photo may fill the page down to 8 points above the footer, less the caption's line.
    const QRectF photoArea(left, y, width, footerTop - 8 - y - captionHeight);
    // The photo is drawn only when there is one and its area is over 20 points high. It is scaled
    // to fit with its aspect ratio kept, aligned top left, with the caption just below. Otherwise
    // photoNote is drawn at the top of that area.
    if (!sheet.photo.isNull() && photoArea.height() > 20) {
        QSizeF size = sheet.photo.size();
        size.scale(photoArea.size(), Qt::KeepAspectRatio);
        const QRectF target(photoArea.left(), photoArea.top(), size.width(), size.height());
        p.drawImage(target, sheet.photo);
        p.drawText(QRectF(left, target.bottom() + 2, width, captionHeight),
                   Qt::AlignLeft | Qt::AlignTop, sheet.photoCaption);
    } else {
        p.setPen(NoteColour);
        p.drawText(QRectF(left, y, width, captionHeight), Qt::AlignLeft | Qt::AlignTop,
                   sheet.photoNote);
    }

    p.setPen(NoteColour);
    p.setFont(sheetFont(7.5));
    // The footer is a rule with the date on the left and the version on the right.
    p.drawLine(QPointF(left, footerTop), QPointF(left + width, footerTop));
    p.drawText(QRectF(left, footerTop + 2, width, 10), Qt::AlignLeft | Qt::AlignVCenter,
               QStringLiteral("Made on %1").arg(sheet.date.toString(Qt::ISODate)));
    p.drawText(QRectF(left, footerTop + 2, width, 10), Qt::AlignRight | Qt::AlignVCenter,
               QStringLiteral("Stradex %1").arg(sheet.version));
    // end finishes the PDF, so a failure to write shows up here as well.
    if (!p.end())
        throw StradexError(QStringLiteral("Cannot write the station sheet"));
}
