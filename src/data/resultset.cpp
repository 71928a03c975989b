/*
 * Keeps a query's rows in memory and serves them by row and column. load reads a first batch at
 * once. A zero-interval single-shot timer then calls readBatch, which reads for about
 * BatchMilliseconds and publishes the new rows, until the cursor is exhausted; fetchAll drains the
 * rest directly. Each row is a fixed record in equal-size chunks plus a text block in a growing
 * arena, and clear keeps some of both for the next load. The current record, the eof flag and the
 * disable count decide when currentChanged fires.
 */
#include "data/resultset.h"

#include "data/cursor.h"
#include "platform/stradexerror.h"

#include <QElapsedTimer>

#include <algorithm>
#include <cstring>
#include <limits>
#include <sqlite3.h>

namespace {

// Arena chunks double from 16 KiB up to 4 MiB; a text block bigger than that gets a chunk of its
// own size.
constexpr std::size_t FirstArenaChunk = 16 * 1024;
constexpr std::size_t LargestArenaChunk = 4 * 1024 * 1024;
// What a closed result set keeps for its next load, of each kind of chunk.
constexpr std::size_t SpareBytes = 4 * 1024 * 1024;

// The number of bytes of the longest prefix of a UTF-8 text that holds at most
// maxUnits UTF-16 code units; a character is never cut in two.
std::size_t utf8PrefixForUtf16Units(const unsigned char* s, std::size_t bytes, int maxUnits)
{
    std::size_t i = 0;
    int units = 0;
    while (i < bytes) {
        const unsigned char c = s[i];
        std::size_t len = 1;
        int u = 1;
        // The lead byte gives the length: 0xF0 and up is four bytes and two UTF-16 units, 0xE0
        // three bytes, 0xC0 two, anything else one byte and one unit. Example: "aé€😀" with
        // maxUnits 4 returns 6, stopping before the emoji.
        if (c >= 0xF0) {
            len = 4;
            u = 2;
        } else if (c >= 0xE0) {
            len = 3;
        } else if (c >= 0xC0) {
            len = 2;
        }
        if (units + u > maxUnits || i + len > bytes)
            break;
        units += u;
        i += len;
    }
    return i;
}

std::uint32_t readLength(const char* block, int index)
{
    std::uint32_t len;
    // memcpy is used because blocks start at any byte offset, so the length words may be
    // unaligned.
    std::memcpy(&len, block + index * sizeof(std::uint32_t), sizeof len);
    return len;
}

} // namespace

ResultSet::ResultSet(QObject* parent)
    : QObject(parent)
{
    // A zero interval runs each batch once pending events are handled, keeping the window
    // responsive.
    m_batchTimer.setSingleShot(true);
    m_batchTimer.setInterval(0);
    connect(&m_batchTimer, &QTimer::timeout, this, &ResultSet::readBatch);
}

ResultSet::~ResultSet() = default;

void ResultSet::clear()
{
    finishReading();
    m_lastWanted = false;
    m_fields.clear();
    m_columns.clear();
    for (auto& chunk : m_fixed) {
        // Keeps at most SpareBytes of fixed chunks: 4 MiB over 32 KiB per chunk is 128 chunks.
        if ((m_spareFixed.size() + 1) * FixedChunkWords * sizeof(std::uint64_t) > SpareBytes)
            break;
        m_spareFixed.push_back(std::move(chunk));
    }
    m_fixed.clear();
    // Chunks not reused by the last load stay spare behind the ones it used.
    std::vector<ArenaChunk> spare;
    std::size_t kept = 0;
    // This load's chunks go first, then the spares it never reached, so allocateText reuses them
    // in allocation order; each is kept only while the total stays within SpareBytes.
    auto keep = [&](ArenaChunk& c) {
        if (c.data && kept + c.size <= SpareBytes) {
            kept += c.size;
            c.used = 0;
            spare.push_back(std::move(c));
        }
    };
    for (ArenaChunk& c : m_arena)
        keep(c);
    for (std::size_t i = m_nextSpareArena; i < m_spareArena.size(); ++i)
        keep(m_spareArena[i]);
    m_spareArena = std::move(spare);
    m_nextSpareArena = 0;
    m_arena.clear();
    m_textColumns = m_numericColumns = m_stride = m_rows = m_storedRows = 0;
    m_textBytes = 0;
    m_open = false;
    m_recNo = -1;
    m_eof = true;
}

void ResultSet::close()
{
    if (!m_open && m_fields.isEmpty())
        return;
    emit aboutToReset();
    clear();
    emit reset();
}

void ResultSet::load(Cursor& query)
{
    emit aboutToReset();
    clear();
    // On any failure the catch closes the query, empties the set and signals reset before
    // rethrowing, so views never see half-built fields.
    try {
        if (!query.isOpen())
            query.open();
        const int n = query.fieldCount();
        for (int i = 0; i < n; ++i) {
            const FieldType t = query.fieldType(i);
            const bool isText = t == FieldType::Text || t == FieldType::Blob;
            m_fields << FieldDef{query.fieldName(i), t, t == FieldType::Text ? TextFieldSize : 0};
            // Text and binary columns are numbered among the text slots, integers and floats among
            // the numeric slots.
            m_columns.push_back({t, isText ? m_textColumns++ : m_numericColumns++});
        }
        const int maskWords = (n + 63) / 64;
        // Each row has one reference word, one word per numeric column, then one null bit per
        // column: 3 text and 2 numeric columns give stride 4 and 1024 rows per chunk.
        m_stride = 1 + m_numericColumns + maskWords;
        m_rowsPerChunk = std::max(1, int(FixedChunkWords / std::size_t(m_stride)));
        m_rowTexts.assign(std::size_t(m_textColumns), nullptr);
        m_rowLengths.assign(std::size_t(m_textColumns), 0);
        m_query = &query;
        readRows(FirstBatchRows, -1);
    } catch (...) {
        query.close();
        m_query = nullptr;
        clear();
        emit reset();
        throw;
    }
    // The first batch is published by reset, not by the append signals; loading goes on only if
    // the cursor has rows left.
    m_rows = m_storedRows;
    m_open = true;
    m_recNo = m_rows > 0 ? 0 : -1;
    m_eof = m_rows == 0;
    m_loading = !query.eof();
    if (!m_loading)
        finishReading();
    emit reset();
    emit currentChanged(m_recNo);
    if (m_loading)
        m_batchTimer.start();
    else
        emit loadFinished(m_rows);
}

void ResultSet::readRows(int maxRows, qint64 maxMilliseconds)
{
    QElapsedTimer clock;
    clock.start();
    sqlite3_stmt* stmt = m_query->statement();
    // Stops when the cursor is exhausted, at maxRows, or once maxMilliseconds has passed unless it
    // is negative.
    for (int read = 0; stmt && !m_query->eof() && read < maxRows; ++read) {
        appendRow(stmt);
        m_query->next();
        // Looking at the clock costs more than a row; once in a while is enough.
        if (maxMilliseconds >= 0 && read % 256 == 255 && clock.elapsed() >= maxMilliseconds)
            break;
    }
}

void ResultSet::finishReading()
{
    m_loading = false;
    m_batchTimer.stop();
    // m_query is non-null only while rows remain, so the statement is released as soon as all rows
    // are in.
    if (m_query) {
        m_query->close();
        m_query = nullptr;
    }
}

void ResultSet::publishRows()
{
    if (m_storedRows == m_rows)
        return;
    const int first = m_rows;
    // With m_rows 4096 and m_storedRows 5000, rows 4096 to 4999 are announced, and m_rows changes
    // between the two signals.
    emit rowsAboutToBeAppended(first, m_storedRows - 1);
    m_rows = m_storedRows;
    emit rowsAppended(first, m_rows - 1);
}

bool ResultSet::readRest(qint64 maxMilliseconds)
{
    QString failure;
    try {
        readRows(std::numeric_limits<int>::max(), maxMilliseconds);
    } catch (const StradexError& e) {
        failure = e.message();
    }
    // A failure ends the load as the last row does: the query closes, and the rows read so far are
    // still published before loadFailed.
    const bool done = !failure.isEmpty() || m_query->eof();
    if (done)
        finishReading();
    publishRows();
    if (!done)
        return true;
    const bool wantedLast = m_lastWanted;
    m_lastWanted = false;
    if (!failure.isEmpty()) {
        emit loadFailed(failure);
        return false;
    }
    // A pending last() runs only on success, once the final count is published.
    if (wantedLast)
        moveTo(m_rows - 1, false);
    emit loadFinished(m_rows);
    return true;
}

void ResultSet::readBatch()
{
    if (!m_loading)
        return;
    if (readRest(BatchMilliseconds) && m_loading)
        m_batchTimer.start();
}

bool ResultSet::fetchAll()
{
    if (!m_loading)
        return true;
    m_batchTimer.stop();
    return readRest(-1);
}

ResultSet::FetchOutcome ResultSet::fetchAll(const std::function<bool(int rowsRead)>& carryOn)
{
    m_batchTimer.stop();
    while (m_loading) {
        // Answering false restarts the background timer, so loading continues later.
        if (!carryOn(m_rows)) {
            m_batchTimer.start();
            return FetchOutcome::Stopped;
        }
        if (!readRest(SliceMilliseconds))
            return FetchOutcome::Failed;
    }
    return FetchOutcome::Complete;
}

void ResultSet::appendRow(sqlite3_stmt* stmt)
{
    std::uint64_t* row = appendFixedRow();
    std::uint64_t* mask = row + 1 + m_numericColumns;
    // The block is one 32-bit length per text column followed by the texts back to back.
    std::size_t blockBytes = m_textColumns * sizeof(std::uint32_t);
    for (int i = 0; i < int(m_columns.size()); ++i) {
        const Column& c = m_columns[i];
        // NULL sets the column's mask bit and stores 0, 0.0 or an empty text, so only isNull tells
        // it apart.
        const bool null = sqlite3_column_type(stmt, i) == SQLITE_NULL;
        if (null)
            mask[i / 64] |= std::uint64_t(1) << (i % 64);
        switch (c.type) {
        case FieldType::Integer: {
            const std::int64_t v = null ? 0 : sqlite3_column_int64(stmt, i);
            std::memcpy(&row[1 + c.slot], &v, sizeof v);
            break;
        }
        case FieldType::Float: {
            const double v = null ? 0.0 : sqlite3_column_double(stmt, i);
            std::memcpy(&row[1 + c.slot], &v, sizeof v);
            break;
        }
        case FieldType::Text:
        case FieldType::Blob: {
            const unsigned char* p = nullptr;
            std::size_t len = 0;
            if (!null) {
                p = c.type == FieldType::Text
                        ? sqlite3_column_text(stmt, i)
                        : static_cast<const unsigned char*>(sqlite3_column_blob(stmt, i));
                len = std::size_t(sqlite3_column_bytes(stmt, i));
                // A UTF-8 text of at most 255 bytes holds at most 255 characters.
                if (c.type == FieldType::Text && len > std::size_t(TextFieldSize))
                    len = utf8PrefixForUtf16Units(p, len, TextFieldSize);
            }
            // These pointers are valid only until the statement steps, so the block is copied
            // before appendRow returns.
            m_rowTexts[c.slot] = p;
            m_rowLengths[c.slot] = std::uint32_t(len);
            blockBytes += len;
            break;
        }
        }
    }
    if (m_textColumns > 0) {
        char* block = allocateText(blockBytes, row[0]);
        std::memcpy(block, m_rowLengths.data(), m_textColumns * sizeof(std::uint32_t));
        char* out = block + m_textColumns * sizeof(std::uint32_t);
        for (int t = 0; t < m_textColumns; ++t) {
            if (m_rowLengths[t])
                std::memcpy(out, m_rowTexts[t], m_rowLengths[t]);
            out += m_rowLengths[t];
        }
        m_textBytes += blockBytes - m_textColumns * sizeof(std::uint32_t);
    }
    ++m_storedRows;
}

std::uint64_t* ResultSet::appendFixedRow()
{
    // Every m_rowsPerChunk rows a new chunk is taken, spare first. New chunks are uninitialised,
    // so each row is zeroed, which also clears its null mask.
    const int inChunk = m_storedRows % m_rowsPerChunk;
    if (inChunk == 0) {
        if (!m_spareFixed.empty()) {
            m_fixed.push_back(std::move(m_spareFixed.back()));
            m_spareFixed.pop_back();
        } else {
            m_fixed.push_back(std::make_unique_for_overwrite<std::uint64_t[]>(FixedChunkWords));
        }
    }
    std::uint64_t* row = m_fixed.back().get() + std::size_t(inChunk) * m_stride;
    std::fill(row, row + m_stride, 0);
    return row;
}

char* ResultSet::allocateText(std::size_t bytes, std::uint64_t& ref)
{
    if (m_arena.empty() || m_arena.back().size - m_arena.back().used < bytes) {
        std::size_t size = m_arena.empty() ? FirstArenaChunk
                                           : std::min(m_arena.back().size * 2, LargestArenaChunk);
        size = std::max(size, bytes);
        // A spare is used only when the next one in order is big enough; otherwise a fresh chunk
        // is made and that spare waits.
        if (m_nextSpareArena < m_spareArena.size() && m_spareArena[m_nextSpareArena].size >= bytes)
            m_arena.push_back(std::move(m_spareArena[m_nextSpareArena++]));
        else
            m_arena.push_back({std::make_unique_for_overwrite<char[]>(size), size, 0});
    }
    ArenaChunk& chunk = m_arena.back();
    // The chunk index goes in the high 32 bits and the offset in the low: chunk 2 at offset 100
    // gives (2<<32)|100.
    ref = (std::uint64_t(m_arena.size() - 1) << 32) | chunk.used;
    char* p = chunk.data.get() + chunk.used;
    chunk.used += bytes;
    return p;
}

const std::uint64_t* ResultSet::fixedRow(int row) const
{
    return m_fixed[std::size_t(row / m_rowsPerChunk)].get() +
           std::size_t(row % m_rowsPerChunk) * m_stride;
}

const char* ResultSet::textBlock(int row) const
{
    const std::uint64_t ref = fixedRow(row)[0];
    return m_arena[std::size_t(ref >> 32)].data.get() + (ref & 0xFFFFFFFFu);
}

int ResultSet::fieldIndex(const QString& name) const
{
    for (int i = 0; i < m_fields.size(); ++i) {
        if (m_fields.at(i).name.compare(name, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool ResultSet::isNull(int row, int column) const
{
    const std::uint64_t* mask = fixedRow(row) + 1 + m_numericColumns;
    return (mask[column / 64] >> (column % 64)) & 1u;
}

QByteArrayView ResultSet::utf8(int row, int column) const
{
    const Column& c = m_columns[std::size_t(column)];
    if (c.type != FieldType::Text && c.type != FieldType::Blob)
        return {};
    const char* block = textBlock(row);
    // A column's offset is the length table plus the lengths of the slots before it: slot 2 after
    // lengths 5 and 7 starts 12 bytes past the table.
    std::size_t offset = m_textColumns * sizeof(std::uint32_t);
    for (int t = 0; t < c.slot; ++t)
        offset += readLength(block, t);
    return QByteArrayView(block + offset, qsizetype(readLength(block, c.slot)));
}

qint64 ResultSet::integer(int row, int column) const
{
    const Column& c = m_columns[std::size_t(column)];
    const std::uint64_t* r = fixedRow(row);
    switch (c.type) {
    case FieldType::Integer: {
        std::int64_t v;
        std::memcpy(&v, &r[1 + c.slot], sizeof v);
        return v;
    }
    case FieldType::Float:
        // A float is truncated toward zero; text is parsed, and unparsable text gives 0.
        return qint64(real(row, column));
    default:
        return text(row, column).toLongLong();
    }
}

double ResultSet::real(int row, int column) const
{
    const Column& c = m_columns[std::size_t(column)];
    const std::uint64_t* r = fixedRow(row);
    switch (c.type) {
    case FieldType::Float: {
        double v;
        std::memcpy(&v, &r[1 + c.slot], sizeof v);
        return v;
    }
    case FieldType::Integer:
        return double(integer(row, column));
    default:
        return text(row, column).toDouble();
    }
}

QString ResultSet::text(int row, int column) const
{
    if (isNull(row, column))
        return QString();
    switch (m_columns[std::size_t(column)].type) {
    case FieldType::Integer:
        return QString::number(integer(row, column));
    case FieldType::Float:
        // The 'g' form with 15 digits reads 0.1 as 0.1 and 1e20 as 1e+20.
        return QString::number(real(row, column), 'g', 15);
    case FieldType::Text:
    case FieldType::Blob:
        break;
    }
    const QByteArrayView bytes = utf8(row, column);
    return QString::fromUtf8(bytes.data(), bytes.size());
}

QVariant ResultSet::value(int row, int column) const
{
    if (isNull(row, column))
        return QVariant();
    switch (m_columns[std::size_t(column)].type) {
    case FieldType::Integer:
        return integer(row, column);
    case FieldType::Float:
        return real(row, column);
    case FieldType::Blob:
        return utf8(row, column).toByteArray();
    case FieldType::Text:
        break;
    }
    return text(row, column);
}

void ResultSet::moveTo(int row, bool eof)
{
    // Record and eof are always stored, but currentChanged fires only on a real move, and while
    // controls are disabled it waits until enableControls brings the count to zero.
    const bool moved = row != m_recNo;
    m_recNo = row;
    m_eof = eof;
    if (!moved)
        return;
    if (m_disableCount > 0)
        m_movedWhileDisabled = true;
    else
        emit currentChanged(m_recNo);
}

void ResultSet::setRecNo(int row)
{
    m_lastWanted = false;
    if (m_rows == 0)
        return;
    moveTo(std::clamp(row, 0, m_rows - 1), false);
}

void ResultSet::last()
{
    if (m_loading) {
        // While loading, the move is only noted; readRest makes it after the last row.
        m_lastWanted = true;
        return;
    }
    setRecNo(m_rows - 1);
}

void ResultSet::first()
{
    m_lastWanted = false;
    if (m_rows == 0) {
        m_eof = true;
        return;
    }
    moveTo(0, false);
}

void ResultSet::next()
{
    m_lastWanted = false;
    if (m_rows == 0 || m_eof) {
        m_eof = true;
        return;
    }
    // Stepping past the end sets eof but keeps the current record.
    if (m_recNo + 1 >= m_rows)
        m_eof = true;
    else
        moveTo(m_recNo + 1, false);
}

void ResultSet::disableControls()
{
    ++m_disableCount;
}

void ResultSet::enableControls()
{
    if (m_disableCount == 0)
        return;
    if (--m_disableCount == 0 && m_movedWhileDisabled) {
        m_movedWhileDisabled = false;
        emit currentChanged(m_recNo);
    }
}

std::size_t ResultSet::overheadBytes() const
{
    // Counts every held chunk, spares included, minus the text bytes, so length tables, unused
    // space and numeric words all count as overhead.
    std::size_t bytes =
        (m_fixed.size() + m_spareFixed.size()) * FixedChunkWords * sizeof(std::uint64_t);
    for (const ArenaChunk& c : m_arena)
        bytes += c.size;
    for (std::size_t i = m_nextSpareArena; i < m_spareArena.size(); ++i)
        bytes += m_spareArena[i].size;
    return bytes - m_textBytes;
}
