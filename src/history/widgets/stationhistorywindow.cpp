/*
 * Builds and drives the station history window. The constructor lays out a heading, a description,
 * the history table, the growth and problem labels, the chart and the save buttons; the table sees
 * the model only through HistoryLook, which turns each cell's mark into a fill, a text colour or a
 * font. showStation reads one station from the database and gives the same history to the table
 * model and to the chart, then refills the labels and the table's spans. Both save commands go
 * through save, which asks the environment's save dialog for a path, runs a writer and reports a
 * StradexError through the message sink. The PDF path builds a StationSheet, fetching a photo
 * first.
 */
#include "history/widgets/stationhistorywindow.h"

#include "data/stationgridrules.h"
#include "export/atomicfile.h"
#include "history/historycsvwriter.h"
#include "history/historytablemodel.h"
#include "history/widgets/historychart.h"
#include "history/widgets/historymarks.h"
#include "history/widgets/stationsheetwriter.h"
#include "photos/imagenames.h"
#include "platform/addressopener.h"
#include "platform/messagesink.h"
#include "platform/savedialog.h"
#include "platform/stradexerror.h"

#include <QBoxLayout>
#include <QDir>
#include <QHeaderView>
#include <QIdentityProxyModel>
#include <QLabel>
#include <QPushButton>
#include <QTableView>

namespace {

// The history table as the window shows it: marked cells filled, links in blue.
class HistoryLook final : public QIdentityProxyModel
{
public:
    using QIdentityProxyModel::QIdentityProxyModel;

    // Roles other than background, foreground and font pass through unchanged. For these three the
    // cell's mark is read from MarkRole and mapped through HistoryMarks, so the window and the
    // station sheet colour a mark alike.
    QVariant data(const QModelIndex& index, int role) const override
    {
        if (role != Qt::BackgroundRole && role != Qt::ForegroundRole && role != Qt::FontRole)
            return QIdentityProxyModel::data(index, role);
        // The model hands the mark over as an int, so it is cast back to the enum here.
        const auto mark = HistoryTableModel::Mark(
            QIdentityProxyModel::data(index, HistoryTableModel::MarkRole).toInt());
        QColor colour;
        if (role == Qt::BackgroundRole)
            colour = HistoryMarks::fill(mark);
        else if (role == Qt::ForegroundRole)
            colour = HistoryMarks::text(mark);
        else if (mark == HistoryTableModel::Mark::Link ||
                 mark == HistoryTableModel::Mark::Flagged) {
            // Only link and flagged cells get a font: links underlined, flagged cells bold. Other
            // marks fall through to the return below with the colour still unset.
            QFont font;
            font.setUnderline(mark == HistoryTableModel::Mark::Link);
            font.setBold(mark == HistoryTableModel::Mark::Flagged);
            return font;
        }
        // A mark without a colour, and a FontRole request for any other mark, yields an empty
        // QVariant, so the view keeps its own default.
        return colour.isValid() ? QVariant(colour) : QVariant();
    }
};

// Joins lines with newlines, dropping empty ones, so that a missing flagged or shared-year text
// leaves no blank line; {"a", "", "b"} gives "a\nb".
QString joined(const QStringList& lines)
{
    QStringList kept;
    for (const QString& l : lines)
        if (!l.isEmpty())
            kept << l;
    return kept.join(QLatin1Char('\n'));
}

} // namespace

// The labels, table, chart and buttons are created without a parent and become the window's
// children when the layout set on the window at the end takes them. The model is parented to the
// window directly.
StationHistoryWindow::StationHistoryWindow(const StationHistoryEnvironment& environment,
                                           QWidget* parent)
    : QWidget(parent, Qt::Window)
    , m_env(environment)
    , m_model(new HistoryTableModel(this))
    , m_heading(new QLabel)
    , m_description(new QLabel)
    , m_table(new QTableView)
    , m_summary(new QLabel)
    , m_problems(new QLabel)
    , m_chart(new HistoryChart)
    , m_pdfButton(new QPushButton(QString::fromUtf8(SavePdfText)))
    , m_csvButton(new QPushButton(QString::fromUtf8(SaveCsvText)))
{
    setObjectName(QStringLiteral("StationHistory"));
    setAccessibleName(QString::fromLatin1(Title));
    setWindowTitle(QString::fromLatin1(Title));
    // With delete-on-close off, closing only hides the window, so the one window and its content
    // are kept to be shown again for the next station.
    setAttribute(Qt::WA_DeleteOnClose, false);

    QFont headingFont = font();
    headingFont.setPixelSize(16);
    headingFont.setBold(true);
    m_heading->setFont(headingFont);
    m_heading->setObjectName(QStringLiteral("historyHeading"));
    m_heading->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_description->setObjectName(QStringLiteral("historyDescription"));
    m_description->setTextInteractionFlags(Qt::TextSelectableByMouse);

    // Because the view holds the proxy, the indexes that reach cellClicked are proxy indexes. An
    // identity proxy keeps their row and column equal to the source's.
    auto* look = new HistoryLook(this);
    look->setSourceModel(m_model);
    m_table->setObjectName(QStringLiteral("historyTable"));
    m_table->setAccessibleName(QStringLiteral("History table"));
    m_table->setModel(look);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setWordWrap(false);
    m_table->verticalHeader()->hide();
    m_table->horizontalHeader()->setDefaultAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    m_table->horizontalHeader()->setStretchLastSection(true);
    // Rows are the font's height plus 6 pixels of padding.
    m_table->verticalHeader()->setDefaultSectionSize(QFontMetrics(font()).height() + 6);
    connect(m_table, &QTableView::clicked, this, &StationHistoryWindow::cellClicked);

    m_summary->setObjectName(QStringLiteral("historySummary"));
    m_summary->setAccessibleName(QStringLiteral("Growth"));
    m_summary->setWordWrap(true);
    m_summary->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_problems->setObjectName(QStringLiteral("historyProblems"));
    m_problems->setAccessibleName(QStringLiteral("Tables that cannot be read"));
    m_problems->setWordWrap(true);
    // The problems label takes the Problem mark's text colour, the same one the table and the
    // sheet use for unreadable tables.
    m_problems->setStyleSheet(
        QStringLiteral("color: %1")
            .arg(HistoryMarks::text(HistoryTableModel::Mark::Problem).name()));
    // Hidden until showStation finds problems.
    m_problems->hide();

    m_pdfButton->setObjectName(QStringLiteral("savePdfButton"));
    m_csvButton->setObjectName(QStringLiteral("saveCsvButton"));
    auto* close = new QPushButton(QStringLiteral("Close"));
    close->setObjectName(QStringLiteral("closeButton"));
    connect(m_pdfButton, &QPushButton::clicked, this, [this] { savePdf(); });
    connect(m_csvButton, &QPushButton::clicked, this, [this] { saveCsv(); });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto* buttons = new QHBoxLayout;
    buttons->addWidget(m_pdfButton);
    buttons->addWidget(m_csvButton);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto* column = new QVBoxLayout(this);
    column->addWidget(m_heading);
    column->addWidget(m_description);
    column->addWidget(m_table, 1);
    column->addWidget(m_summary);
    column->addWidget(m_problems);
    column->addWidget(m_chart, 1);
    column->addLayout(buttons);
    resize(1180, 680);
}

StationHistoryWindow::~StationHistoryWindow() = default;

const StationHistory& StationHistoryWindow::history() const
{
    return m_model->history();
}

void StationHistoryWindow::showStation(const QString& stationNumber)
{
    // The read comes before any widget is touched, so if the database raises StradexError, the
    // window keeps the station it showed before.
    const StationHistory h = StationHistory::read(*m_env.database, stationNumber);
    m_model->setHistory(h);
    m_chart->setHistory(h);
    setWindowTitle(QStringLiteral("%1 - %2").arg(QString::fromLatin1(Title), stationNumber));
    m_heading->setText(QStringLiteral("Station %1").arg(stationNumber));
    QString description;
    // The description comes from the latest year: route, then location, then municipality and
    // county joined by ", ", with " · " between the parts and blank parts skipped. Route "US 1",
    // an empty location, municipality "Foo" and county "Bar" give "US 1 · Foo, Bar". Without a
    // latest year it stays empty.
    if (const StationYear* latest = h.latest()) {
        QStringList parts;
        for (const QString& part : {latest->route, latest->location})
            if (!part.trimmed().isEmpty())
                parts << part.trimmed();
        QStringList area;
        for (const QString& part : {latest->municipality, latest->county})
            if (!part.trimmed().isEmpty())
                area << part.trimmed();
        if (!area.isEmpty())
            parts << area.join(QStringLiteral(", "));
        description = parts.join(QStringLiteral(" \u00b7 "));
    }
    m_description->setText(description);
    m_summary->setText(joined({h.summary(), m_model->flaggedText(), m_model->sharedYearText()}));
    m_problems->setText(h.problems().join(QLatin1Char('\n')));
    m_problems->setVisible(!h.problems().isEmpty());

    // Spans belong to the view, not to the model, so those of the previous station are cleared
    // first. For each unreadable year, the cells from the route column to the report column merge
    // into one, showing the route cell's text across them. Row i of the table is taken to be year
    // i of the history.
    m_table->clearSpans();
    for (int row = 0; row < h.years().size(); ++row)
        if (!h.years().at(row).readable())
            m_table->setSpan(row, HistoryTableModel::RouteColumn, 1,
                             HistoryTableModel::ReportColumn - HistoryTableModel::RouteColumn + 1);
    // Columns are fitted to their contents and then capped at 240 pixels, so one long cell cannot
    // push the others out of sight.
    m_table->resizeColumnsToContents();
    for (int c = 0; c < HistoryTableModel::ColumnCount; ++c)
        m_table->setColumnWidth(c, std::min(m_table->columnWidth(c), 240));
    // Saving is offered only when the history has something to save.
    m_pdfButton->setEnabled(!h.isEmpty());
    m_csvButton->setEnabled(!h.isEmpty());
}

// Invalid indexes, rows past the years and unreadable years are ignored. A click in the photos
// column emits photoRequested with that year's image names. A click in the report column opens the
// address built from the configured report server, but only when the year has a report and the
// environment has an address opener.
void StationHistoryWindow::cellClicked(const QModelIndex& index)
{
    const StationHistory& h = history();
    if (!index.isValid() || index.row() >= h.years().size())
        return;
    const StationYear& y = h.years().at(index.row());
    if (!y.readable())
        return;
    if (index.column() == HistoryTableModel::PhotosColumn)
        emit photoRequested(h.stationNumber(), y.imageNames);
    else if (index.column() == HistoryTableModel::ReportColumn && !y.report.isEmpty() &&
             m_env.addresses)
        m_env.addresses->open(StationGridRules::reportAddress(m_env.config.reportServer, y.report));
}

// Returns false when the dialog is cancelled. Only a StradexError from the writer is caught and
// shown, with the title, the native path and its message; any other exception passes on to the
// caller. clearFileName is called only after a successful write, so after a failure the dialog is
// left as it was.
bool StationHistoryWindow::save(const QString& title, const QString& suffix, const QString& filter,
                                const std::function<void(const QString& path)>& write)
{
    SaveDialog& dialog = *m_env.saveDialog;
    if (!dialog.run({title, suffix, filter, 1}))
        return false;
    const QString path = dialog.fileName();
    try {
        write(path);
    } catch (const StradexError& e) {
        m_env.messages->error(QStringLiteral("%1 could not be saved as \"%2\": %3")
                                  .arg(title, QDir::toNativeSeparators(path), e.message()));
        return false;
    }
    dialog.clearFileName();
    return true;
}

bool StationHistoryWindow::saveCsv()
{
    // The history is copied before the dialog runs, and the writer lambda captures that copy by
    // reference.
    const StationHistory h = history();
    return save(QStringLiteral("The history table"), QStringLiteral("csv"),
                QStringLiteral("CSV File|*.csv"), [&](const QString& path) {
                    writeFileAtomically(path,
                                        [&](QIODevice& out) { HistoryCsvWriter::write(out, h); });
                });
}

bool StationHistoryWindow::savePdf()
{
    return save(QStringLiteral("The station sheet"), QStringLiteral("pdf"),
                QStringLiteral("PDF File|*.pdf"), [this](const QString& path) { writePdf(path); });
}

// The date comes from the environment's today function when one is set, otherwise from the system
// clock. The photo is fetched here, while the PDF is being saved, so saving can wait up to the
// environment's photo timeout.
void StationHistoryWindow::writePdf(const QString& path)
{
    StationSheet sheet;
    sheet.history = history();
    sheet.date = m_env.today ? m_env.today() : QDate::currentDate();
    sheet.version = m_env.version;
    const StationYear* withPhotos = sheet.history.latestWithPhotos();
    QString name;
    // Takes the first non-empty name among the image names of the latest year with photos. The
    // loop goes on to the end but changes nothing after that.
    if (withPhotos)
        for (const QString& n : ImageNames::split(withPhotos->imageNames))
            if (name.isEmpty() && !n.isEmpty())
                name = n;
    if (name.isEmpty()) {
        sheet.photoNote = QStringLiteral("No photo of this station.");
    } else {
        const QByteArray bytes = PhotoFetch::fetch(
            ImageNames::photoAddress(m_env.config.photoServer, name), m_env.photoTimeoutMs);
        // When the fetched bytes cannot be loaded as an image, an empty answer included, the sheet
        // gets a note instead of a photo and caption.
        if (sheet.photo.loadFromData(bytes))
            sheet.photoCaption = QStringLiteral("Photo %1 (%2)").arg(name).arg(withPhotos->year);
        else
            sheet.photoNote =
                QStringLiteral("No photo: the photo server did not answer for %1.").arg(name);
    }
    // The sheet is written through writeFileAtomically, as the CSV is.
    writeFileAtomically(path, [&](QIODevice& out) { StationSheetWriter::write(out, sheet); });
}
