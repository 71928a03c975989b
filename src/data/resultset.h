#pragma once

#include "data/fieldtype.h"

#include <QByteArrayView>
#include <QList>
#include <QObject>
#include <QString>
#include <QTimer>
#include <QVariant>

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

class Cursor;
struct sqlite3_stmt;

// A result field: its name, value type and, for text, its size in characters.
struct FieldDef
{
    QString name;
    FieldType type = FieldType::Text;
    int size = 0;
};

// The in-memory, read-only copy of a station query's complete result, with a current
// record that the grid, the station list and the exports share.
//
// Rows are stored compactly: a fixed-size record per row (the offset of the row's text
// block, the numeric values and a null mask) in chunks of rows, and the row's texts as
// one UTF-8 block in a chunked arena, so that loading copies each value once.
class ResultSet final : public QObject
{
    Q_OBJECT

public:
    static constexpr int TextFieldSize = 255;
    // Rows that load() reads at once: a county or a municipality arrives whole, and the
    // first screen of a larger result within a few milliseconds.
    static constexpr int FirstBatchRows = 4096;
    // How long one background batch may keep the window from its events.
    static constexpr int BatchMilliseconds = 10;

    explicit ResultSet(QObject* parent = nullptr);
    ~ResultSet() override;

    // Runs the query's statement (when the query is not open yet) and reads its first
    // rows; the rest are read in the background while the program waits for events
    // (rowsAppended for each batch, then loadFinished). The query stays open until every
    // row is read. Text values longer than 255 characters are cut to 255.
    void load(Cursor& query);
    // Reads every row not read yet, at once, and closes the query. False when reading
    // failed (loadFailed has told why).
    bool fetchAll();
    enum class FetchOutcome
    {
        Complete,
        Failed,
        Stopped
    };
    // Reads every row not read yet in slices of SliceMilliseconds, asking `carryOn` with
    // the rows read so far before each slice. When it answers false the reading stops
    // there and goes on in the background as before (Stopped).
    static constexpr int SliceMilliseconds = 50;
    FetchOutcome fetchAll(const std::function<bool(int rowsRead)>& carryOn);
    void close();
    bool isOpen() const { return m_open; }
    // True while rows remain to be read; recordCount() is then the rows read so far.
    bool isLoading() const { return m_loading; }

    int recordCount() const { return m_rows; }
    int fieldCount() const { return m_fields.size(); }
    const FieldDef& field(int column) const { return m_fields.at(column); }
    // The column of the field with this name, ignoring case; -1 when none.
    int fieldIndex(const QString& name) const;

    bool isNull(int row, int column) const;
    // The value as the user sees it: text as stored, an integer in decimal, a float in
    // its general form with at most 15 significant digits; NULL reads as "".
    QString text(int row, int column) const;
    // The stored UTF-8 bytes of a text or binary value (empty for NULL).
    QByteArrayView utf8(int row, int column) const;
    qint64 integer(int row, int column) const;
    double real(int row, int column) const;
    QVariant value(int row, int column) const;

    // The current record, 0-based; -1 when the set is closed or empty.
    int recNo() const { return m_recNo; }
    void setRecNo(int row);
    void first();
    // Moves to the last record; while rows are still being read, to the last one once
    // every row is read (a move in between cancels it).
    void last();
    void next();
    // True after next() stepped past the last record, or when there is no record.
    bool eof() const { return m_eof; }

    // Bound controls stop following the current record while a routine walks the data.
    void disableControls();
    void enableControls();
    bool controlsDisabled() const { return m_disableCount > 0; }

    // Memory held for the rows beyond the texts themselves, in bytes.
    std::size_t overheadBytes() const;
    std::size_t textBytes() const { return m_textBytes; }

signals:
    void aboutToReset();
    void reset();
    void currentChanged(int recNo);
    // Rows first..last (inclusive) are about to be appended, and have been.
    void rowsAboutToBeAppended(int first, int last);
    void rowsAppended(int first, int last);
    // Every row of the result is read; recordCount is final.
    void loadFinished(int recordCount);
    // Reading the rest failed with the engine's message; the rows read so far stay.
    void loadFailed(const QString& message);

private:
    struct Column
    {
        FieldType type;
        int slot; // numeric slot, or index among the text columns
    };

    void clear();
    void readRows(int maxRows, qint64 maxMilliseconds);
    void appendRow(sqlite3_stmt* stmt);
    // Reads on and publishes the new rows; ends the load at the last row or a failure.
    bool readRest(qint64 maxMilliseconds);
    void readBatch();
    void publishRows();
    void finishReading();
    const std::uint64_t* fixedRow(int row) const;
    std::uint64_t* appendFixedRow();
    char* allocateText(std::size_t bytes, std::uint64_t& ref);
    const char* textBlock(int row) const;
    void moveTo(int row, bool eof);

    QList<FieldDef> m_fields;
    std::vector<Column> m_columns;
    int m_textColumns = 0;
    int m_numericColumns = 0;
    int m_stride = 0;     // 64-bit words per fixed row
    int m_rows = 0;       // rows the views see
    int m_storedRows = 0; // rows read, a batch ahead of m_rows while it is published
    bool m_open = false;
    bool m_loading = false;
    bool m_lastWanted = false;
    Cursor* m_query = nullptr; // open while rows remain to be read
    QTimer m_batchTimer;
    std::vector<const unsigned char*> m_rowTexts;
    std::vector<std::uint32_t> m_rowLengths;
    int m_recNo = -1;
    bool m_eof = true;
    int m_disableCount = 0;
    bool m_movedWhileDisabled = false;

    // Fixed rows live in chunks of one size, whatever the row width, so that the chunks
    // of one load can serve the next (a reload then causes no fresh page faults).
    static constexpr std::size_t FixedChunkWords = 4096;
    int m_rowsPerChunk = 1;
    std::vector<std::unique_ptr<std::uint64_t[]>> m_fixed;
    std::vector<std::unique_ptr<std::uint64_t[]>> m_spareFixed;

    struct ArenaChunk
    {
        std::unique_ptr<char[]> data;
        std::size_t size = 0;
        std::size_t used = 0;
    };
    std::vector<ArenaChunk> m_arena;
    std::vector<ArenaChunk> m_spareArena; // kept for the next load, in allocation order
    std::size_t m_nextSpareArena = 0;
    std::size_t m_textBytes = 0;
};
