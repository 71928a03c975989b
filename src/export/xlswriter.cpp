#include "export/xlswriter.h"

#include "data/resultset.h"
#include "export/compoundfilewriter.h"
#include "export/escaping.h"
#include "export/exportvalues.h"
#include "export/outputbuffer.h"
#include "platform/stradexerror.h"

#include <QHash>
#include <QtEndian>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <deque>
#include <functional>
#include <string_view>

namespace {

// Record identifiers.
enum : quint16
{
    Eof = 0x000A,
    Codepage = 0x0042,
    Window1 = 0x003D,
    Continue = 0x003C,
    WriteAccess = 0x005C,
    ColInfo = 0x007D,
    BoundSheet = 0x0085,
    Font = 0x0031,
    Xf = 0x00E0,
    Sst = 0x00FC,
    LabelSst = 0x00FD,
    ExtSst = 0x00FF,
    Dimensions = 0x0200,
    Number = 0x0203,
    Window2 = 0x023E,
    Style = 0x0293,
    Bof = 0x0809,
};

constexpr int MaxRecordData = 8224; // the most data bytes one record holds
constexpr quint16 CellXf = 15;
constexpr quint16 CaptionXf = 16;
constexpr int WidestColumn = 255; // characters
constexpr int LabelBytes = 14;    // LABELSST, head included
constexpr int NumberBytes = 18;   // NUMBER, head included

// Records are built by appending their fields, little-endian, to a byte array.
template <typename T> void appendLittleEndian(QByteArray& out, T value)
{
    char bytes[sizeof(T)];
    qToLittleEndian(value, bytes);
    out.append(bytes, sizeof(T));
}

void appendU8(QByteArray& out, quint8 value)
{
    out.append(char(value));
}

void appendU16(QByteArray& out, quint16 value)
{
    appendLittleEndian(out, value);
}

void appendU32(QByteArray& out, quint32 value)
{
    appendLittleEndian(out, value);
}

void appendRecordHead(QByteArray& out, quint16 id, int length)
{
    appendU16(out, id);
    appendU16(out, quint16(length));
}

// A cell record, made whole before it goes out: a sheet has many of them.
struct CellRecord
{
    char bytes[NumberBytes];
    qsizetype size;

    QByteArrayView view() const { return QByteArrayView(bytes, size); }
};

CellRecord cellRecord(quint16 id, int length, int row, int column, quint16 xf)
{
    CellRecord record{{}, 4 + length};
    qToLittleEndian<quint16>(id, record.bytes);
    qToLittleEndian<quint16>(quint16(length), record.bytes + 2);
    qToLittleEndian<quint16>(quint16(row), record.bytes + 4);
    qToLittleEndian<quint16>(quint16(column), record.bytes + 6);
    qToLittleEndian<quint16>(xf, record.bytes + 8);
    return record;
}

// A text cell: a reference to a shared string.
CellRecord labelRecord(int row, int column, quint16 xf, int string)
{
    CellRecord record = cellRecord(LabelSst, LabelBytes - 4, row, column, xf);
    qToLittleEndian<quint32>(quint32(string), record.bytes + 10);
    return record;
}

CellRecord numberRecord(int row, int column, double value)
{
    CellRecord record = cellRecord(Number, NumberBytes - 4, row, column, CellXf);
    qToLittleEndian<double>(value, record.bytes + 10);
    return record;
}

// Sheet and font names: a one-byte length, flags, then the characters in one byte each
// when they are all Latin-1, else in two.
void appendShortText(QByteArray& out, const QString& text, bool wide)
{
    appendU8(out, quint8(text.size()));
    appendU8(out, wide ? 1 : 0);
    if (wide) {
        for (QChar c : text)
            appendU16(out, c.unicode());
    } else {
        out.append(text.toLatin1());
    }
}

bool isLatin1(const QString& text)
{
    return QString::fromLatin1(text.toLatin1()) == text;
}

bool isAscii(QByteArrayView s)
{
    return std::all_of(s.begin(), s.end(), [](char c) { return uchar(c) < 0x80; });
}

// The characters a cell shows, counting a character of several UTF-8 bytes once.
int displayLength(QByteArrayView utf8)
{
    return int(
        std::count_if(utf8.begin(), utf8.end(), [](char c) { return (uchar(c) & 0xC0) != 0x80; }));
}

int decimalDigits(quint64 v)
{
    int n = 1;
    for (; v >= 10; v /= 10)
        ++n;
    return n;
}

// About the characters a number cell shows: the length of the shortest text that
// reads back as the number. Numbers of at most six decimals between a thousandth and a
// billion, which is what station data hold, are measured as decimal fractions: no
// other text of at most six decimals reads back as the same number, as numbers of that
// size lie closer together than a millionth.
int numberWidth(double v)
{
    const double magnitude = std::fabs(v);
    if (magnitude >= 1e-3 && magnitude < 1e9) {
        const double scaled = magnitude * 1e6;
        const auto units = static_cast<quint64>(scaled);
        if (double(units) == scaled && double(units) / 1e6 == magnitude) {
            quint64 fraction = units % 1000000;
            int decimals = 6;
            for (; decimals > 0 && fraction % 10 == 0; --decimals)
                fraction /= 10;
            return int(v < 0) + decimalDigits(units / 1000000) + (decimals ? 1 + decimals : 0);
        }
    }
    char digits[32];
    const auto res = std::to_chars(digits, digits + sizeof digits, v);
    return int(res.ptr - digits);
}

// A number cell holds a finite number. A value beyond the floating-point range, which the
// database keeps as an infinity, is written as the text the grid shows for it instead.
QByteArrayView nonFiniteText(double v)
{
    if (std::isnan(v))
        return "nan";
    return v < 0 ? "-inf" : "inf";
}

// Whether the field's value can be a number cell that reads back as the value. A number
// cell holds a double; a whole number it cannot hold exactly is written as the grid's text.
bool fitsNumberCell(const ResultSet& rows, int record, int column)
{
    if (rows.field(column).type == FieldType::Integer)
        return fitsDouble(rows.integer(record, column));
    return std::isfinite(rows.real(record, column));
}

// A text as a key of the shared-string index, with its hash, which the index compares
// before the texts. The hash is the standard library's string hash: Qt's own hash of
// byte arrays (Qt 6.4) took about ten times as long on the machine the export benchmark
// ran on, and the index is looked up for every text cell.
struct TextKey
{
    explicit TextKey(QByteArrayView text)
        : utf8(text)
        , hash(std::hash<std::string_view>{}(
              std::string_view(text.data(), std::size_t(text.size()))))
    {
    }
    QByteArrayView utf8;
    size_t hash;
    friend bool operator==(const TextKey& a, const TextKey& b)
    {
        return a.hash == b.hash && a.utf8 == b.utf8;
    }
};

size_t qHash(const TextKey& key, size_t seed)
{
    return key.hash ^ seed;
}

// The workbook's shared strings: every distinct text once, in the order of first use.
// Text cells refer to a string by its index. The table keeps the texts without copying
// them, so they must outlive it.
class SharedStrings
{
public:
    // One more cell shows this text; returns its index.
    int add(QByteArrayView utf8)
    {
        ++m_references;
        const qsizetype known = m_index.size();
        int& index = m_index[TextKey(utf8)];
        if (m_index.size() > known) {
            index = int(m_texts.size());
            m_texts.append(utf8);
        }
        return index;
    }
    int indexOf(QByteArrayView utf8) const { return m_index.value(TextKey(utf8)); }
    // The number of cells that refer to a string.
    quint32 references() const { return m_references; }
    const QList<QByteArrayView>& texts() const { return m_texts; }

private:
    QHash<TextKey, int> m_index;
    QList<QByteArrayView> m_texts;
    quint32 m_references = 0;
};

// A shared string as the workbook stores it: one byte per character when every
// character is below U+0100, otherwise UTF-16.
struct StoredText
{
    QByteArray chars;
    int length = 0; // in characters (UTF-16 units)
    bool wide = false;
};

StoredText storedText(QByteArrayView utf8)
{
    if (isAscii(utf8))
        return {QByteArray::fromRawData(utf8.data(), utf8.size()), int(utf8.size()), false};
    const QString text = QString::fromUtf8(utf8);
    const bool wide =
        std::any_of(text.begin(), text.end(), [](QChar c) { return c.unicode() > 0xFF; });
    if (!wide)
        return {text.toLatin1(), int(text.size()), false};
    QByteArray chars(text.size() * 2, Qt::Uninitialized);
    qToLittleEndian<quint16>(text.utf16(), text.size(), chars.data());
    return {chars, int(text.size()), true};
}

// Where a shared string starts, for the EXTSST index: its position in the workbook
// stream and in its record.
struct StringStart
{
    quint32 streamPosition;
    quint16 recordOffset;
};

// A record whose data go on in CONTINUE records where they would grow beyond the
// format's limit. The output starts at the beginning of the workbook stream.
class ContinuedRecord
{
public:
    ContinuedRecord(QByteArray& out, quint16 id)
        : m_out(out)
    {
        begin(id);
    }
    int room() const { return MaxRecordData - m_used; }
    StringStart here() const { return {quint32(m_out.size()), quint16(4 + m_used)}; }
    void append(QByteArrayView bytes)
    {
        m_out.append(bytes);
        m_used += int(bytes.size());
    }
    void continueRecord()
    {
        finish();
        begin(Continue);
    }
    // Writes the current record's length into its head.
    void finish() { qToLittleEndian(quint16(m_used), m_out.data() + m_start + 2); }

private:
    void begin(quint16 id)
    {
        m_start = m_out.size();
        appendRecordHead(m_out, id, 0);
        m_used = 0;
    }

    QByteArray& m_out;
    qsizetype m_start = 0;
    int m_used = 0;
};

StringStart writeSharedString(ContinuedRecord& sst, QByteArrayView utf8)
{
    const StoredText text = storedText(utf8);
    const int charSize = text.wide ? 2 : 1;
    // The length and flags of a string never part from its first character.
    if (sst.room() < 3 + (text.length ? charSize : 0))
        sst.continueRecord();
    const StringStart start = sst.here();
    char head[3];
    qToLittleEndian(quint16(text.length), head);
    head[2] = text.wide ? 1 : 0;
    sst.append(QByteArrayView(head, 3));
    const QByteArrayView chars(text.chars);
    for (qsizetype done = 0; done < chars.size();) {
        const int fit = sst.room() / charSize;
        if (fit == 0) {
            // A string that goes on in the next record repeats its flags there.
            sst.continueRecord();
            sst.append(QByteArrayView(head + 2, 1));
            continue;
        }
        const qsizetype n = std::min(qsizetype(fit) * charSize, chars.size() - done);
        sst.append(chars.sliced(done, n));
        done += n;
    }
    return start;
}

// The SST record with every shared string, and the EXTSST index to it: the start of
// every so many strings.
void writeStringTable(QByteArray& out, const SharedStrings& strings)
{
    const QList<QByteArrayView>& texts = strings.texts();
    const qsizetype perBucket = std::max<qsizetype>(8, (texts.size() + 127) / 128);
    QList<StringStart> buckets;
    ContinuedRecord sst(out, Sst);
    char counts[8];
    qToLittleEndian(strings.references(), counts);
    qToLittleEndian(quint32(texts.size()), counts + 4);
    sst.append(QByteArrayView(counts, 8));
    for (qsizetype i = 0; i < texts.size(); ++i) {
        const StringStart start = writeSharedString(sst, texts.at(i));
        if (i % perBucket == 0)
            buckets.append(start);
    }
    sst.finish();

    appendRecordHead(out, ExtSst, int(2 + 8 * buckets.size()));
    appendU16(out, quint16(perBucket));
    for (const StringStart& b : buckets) {
        appendU32(out, b.streamPosition);
        appendU16(out, b.recordOffset);
        appendU16(out, 0);
    }
}

void writeBof(QByteArray& out, quint16 type)
{
    appendRecordHead(out, Bof, 16);
    appendU16(out, 0x0600); // BIFF8
    appendU16(out, type);
    appendU16(out, 0x0DBB); // build
    appendU16(out, 0x07CC); // year
    appendU32(out, 0);
    appendU32(out, 0x00000006); // lowest version that saved the file
}

// The name of the last user, padded with blanks to the record's fixed size.
void writeWriteAccess(QByteArray& out, const QString& author)
{
    appendRecordHead(out, WriteAccess, 112);
    const QString user = author.left(54);
    appendU16(out, quint16(user.size()));
    appendU8(out, 1);
    for (QChar c : user)
        appendU16(out, c.unicode());
    out.append(112 - 3 - 2 * user.size(), ' ');
}

void writeWindow1(QByteArray& out)
{
    appendRecordHead(out, Window1, 18);
    appendU16(out, 0x0168);
    appendU16(out, 0x001E);
    appendU16(out, 0x3A5C);
    appendU16(out, 0x23BE);
    appendU16(out, 0x0038); // horizontal and vertical scroll bars, sheet tabs
    appendU16(out, 0);      // first sheet active
    appendU16(out, 0);
    appendU16(out, 1);
    appendU16(out, 0x0258);
}

void writeFont(QByteArray& out, bool bold)
{
    const QString name = QStringLiteral("Arial");
    appendRecordHead(out, Font, int(16 + name.size()));
    appendU16(out, 200);          // 10 points, in twips
    appendU16(out, bold ? 1 : 0); // bold (older readers look here, not at the weight)
    appendU16(out, 0x7FFF);       // automatic colour
    appendU16(out, bold ? 700 : 400);
    appendU16(out, 0); // no super- or subscript
    appendU8(out, 0);  // not underlined
    appendU8(out, 0);  // family
    appendU8(out, 0);  // character set
    appendU8(out, 0);
    appendShortText(out, name, false);
}

void writeXf(QByteArray& out, quint16 font, bool style, quint8 usedAttributes)
{
    appendRecordHead(out, Xf, 20);
    appendU16(out, font);
    appendU16(out, 0);                       // number format "General"
    appendU16(out, style ? 0xFFF5 : 0x0001); // locked; a style, or a cell on style 0
    appendU8(out, 0x20);                     // aligned to the bottom
    appendU8(out, 0);
    appendU8(out, 0);
    appendU8(out, usedAttributes);
    appendU32(out, 0); // no borders
    appendU32(out, 0);
    appendU16(out, 0x20C0); // no fill: window colours
}

// The fonts, the cell formats and the one built-in style.
void writeFormats(QByteArray& out)
{
    // Font index 4 does not exist in the format: the fifth font has index 5.
    for (int i = 0; i < 4; ++i)
        writeFont(out, false);
    writeFont(out, true);

    writeXf(out, 0, true, 0x00);
    for (int i = 1; i < 15; ++i)
        writeXf(out, 0, true, 0xF4);
    writeXf(out, 0, false, 0x00); // CellXf
    writeXf(out, 5, false, 0x08); // CaptionXf: its own (bold) font

    appendRecordHead(out, Style, 4);
    appendU16(out, 0x8000); // built-in style of XF 0: "Normal"
    appendU8(out, 0);
    appendU8(out, 0xFF);
}

// The BOUNDSHEET records, one a sheet. Returns where each holds the position of its
// sheet in the stream, to be filled in once the position is known.
QList<qsizetype> writeSheetList(QByteArray& out, const QString& sheetName, qsizetype sheets)
{
    QList<qsizetype> positions;
    for (qsizetype s = 0; s < sheets; ++s) {
        const QString name = s == 0 ? sheetName.left(31)
                                    : QStringLiteral("%1 (%2)").arg(sheetName.left(25)).arg(s + 1);
        const bool wide = !isLatin1(name);
        appendRecordHead(out, BoundSheet, int(8 + name.size() * (wide ? 2 : 1)));
        positions.append(out.size());
        appendU32(out, 0);
        appendU8(out, 0); // visible
        appendU8(out, 0); // worksheet
        appendShortText(out, name, wide);
    }
    return positions;
}

// Window settings, EOF.
QByteArray sheetTail(bool selected)
{
    QByteArray out;
    appendRecordHead(out, Window2, 18);
    // Grid lines, headers, zeros, outline symbols; the first sheet is the selected one.
    appendU16(out, selected ? 0x06B6 : 0x00B6);
    appendU16(out, 0);
    appendU16(out, 0);
    appendU16(out, 64);
    appendU16(out, 0);
    appendU16(out, 0);
    appendU16(out, 0);
    appendU32(out, 0);
    appendRecordHead(out, Eof, 0);
    return out;
}

// A sheet of the workbook: the records it shows below its caption row, and on the last
// sheet the footer lines.
struct Sheet
{
    int firstRecord = 0;
    int records = 0;
    bool footer = false;
    int rows = 0;         // rows used, caption included
    qint64 cellBytes = 0; // the size of its cell records
};

// Splits the records over sheets so that the last one has room for the footer.
QList<Sheet> planSheets(int records, int footerLines)
{
    const int capacity = XlsWriter::MaxRowsPerSheet - 1; // below the caption row
    QList<Sheet> sheets;
    int next = 0;
    do {
        Sheet s;
        s.firstRecord = next;
        s.records = std::min(capacity, records - next);
        if (next + s.records == records && s.records + footerLines > capacity)
            s.records = capacity - footerLines;
        next += s.records;
        s.footer = next == records;
        s.rows = 1 + s.records + (s.footer ? footerLines : 0);
        sheets.append(s);
    } while (!sheets.last().footer);
    return sheets;
}

// Writes the workbook in two passes over the rows: the first collects the shared
// strings, the column widths and the size of every sheet, which the workbook's head
// must know; the second writes the cells straight to the device.
class WorkbookWriter
{
public:
    WorkbookWriter(const ResultSet& rows, const QList<int>& columns, const QStringList& footer,
                   const ExportProgress& progress);
    void write(QIODevice& device, const QString& author, const QString& sheetName);
    // The values written with U+FFFD for bytes that are not UTF-8.
    int changedValues() const { return m_cleaner.changedValues(); }

private:
    void measureSheet(Sheet& sheet);
    qint64 measureRecord(int record);
    QByteArray globals(const QString& author, const QString& sheetName) const;
    QByteArray sheetHead(const Sheet& sheet) const;
    qint64 sheetSize(qsizetype s) const;
    void writeSheet(OutputBuffer& out, const Sheet& sheet, bool selected);
    void writeCaptionRow(OutputBuffer& out) const;
    void writeRecordRow(OutputBuffer& out, int record, int row);
    void writeFooter(OutputBuffer& out, int firstRow) const;
    // The text cell of a number that cannot be a number cell.
    QByteArrayView numberText(int record, int column);

    const ResultSet& m_rows;
    const ExportProgress& m_progress;
    qint64 m_steps = 0; // the records of both passes
    QList<int> m_columns;
    QList<bool> m_numeric;
    QList<QByteArray> m_captions; // the field names in UTF-8
    QList<QByteArray> m_footer;   // the footer lines in UTF-8
    QList<int> m_widths;          // in characters
    QList<Sheet> m_sheets;
    SharedStrings m_strings;
    // The shared string of every text cell of the records, in writing order, and the
    // cells written so far.
    QList<int> m_textCells;
    qsizetype m_textCellsWritten = 0;
    // The texts made for text cells (whole numbers, cleaned values), kept for the shared
    // strings.
    std::deque<QByteArray> m_madeTexts;
    Utf8TextCleaner m_cleaner;
};

WorkbookWriter::WorkbookWriter(const ResultSet& rows, const QList<int>& columns,
                               const QStringList& footer, const ExportProgress& progress)
    : m_rows(rows)
    , m_progress(progress)
    , m_columns(columns)
{
    for (int c : columns) {
        const FieldDef& field = rows.field(c);
        m_numeric.append(isNumeric(field.type));
        m_captions.append(field.name.toUtf8());
        // The bold caption needs a little more room than its characters.
        m_widths.append(int(field.name.size()) + 1);
    }
    for (const QString& line : footer)
        m_footer.append(line.toUtf8());
    const int records = rows.recordCount();
    m_sheets = planSheets(records, int(footer.size()));
    m_steps = 2 * qint64(records);
}

void WorkbookWriter::write(QIODevice& device, const QString& author, const QString& sheetName)
{
    reportProgress(m_progress, 0, m_steps);
    for (Sheet& sheet : m_sheets)
        measureSheet(sheet);
    const QByteArray head = globals(author, sheetName);
    qint64 size = head.size();
    for (qsizetype s = 0; s < m_sheets.size(); ++s)
        size += sheetSize(s);

    CompoundFileWriter::write(device, QStringLiteral("Workbook"), size, [&](OutputBuffer& out) {
        out.append(head);
        for (qsizetype s = 0; s < m_sheets.size(); ++s)
            writeSheet(out, m_sheets[s], s == 0);
    });
}

// The first pass over a sheet: its strings in the order its cells show them, its
// widths and the size of its cells.
void WorkbookWriter::measureSheet(Sheet& sheet)
{
    for (const QByteArray& caption : m_captions)
        m_strings.add(caption);
    qint64 bytes = qint64(m_captions.size()) * LabelBytes;
    for (int r = 0; r < sheet.records; ++r) {
        bytes += measureRecord(sheet.firstRecord + r);
        reportProgress(m_progress, sheet.firstRecord + r + 1, m_steps);
    }
    if (sheet.footer) {
        for (const QByteArray& line : m_footer) {
            if (line.isEmpty())
                continue;
            m_strings.add(line);
            bytes += LabelBytes;
        }
    }
    sheet.cellBytes = bytes;
}

// NULL values and empty texts leave their cell empty.
qint64 WorkbookWriter::measureRecord(int record)
{
    qint64 bytes = 0;
    for (int i = 0; i < m_columns.size(); ++i) {
        const int c = m_columns[i];
        if (m_rows.isNull(record, c))
            continue;
        int& width = m_widths[i];
        const bool number = m_numeric[i] && fitsNumberCell(m_rows, record, c);
        if (number) {
            width = std::max(width, numberWidth(m_rows.real(record, c)));
            bytes += NumberBytes;
            continue;
        }
        QByteArrayView text = m_numeric[i] ? numberText(record, c) : m_rows.utf8(record, c);
        if (text.isEmpty())
            continue;
        // Bytes that are not UTF-8 show as U+FFFD; such values are counted.
        const QByteArrayView cleaned = m_cleaner.clean(text);
        if (cleaned.data() != text.data())
            text = m_madeTexts.emplace_back(cleaned.toByteArray());
        m_textCells.append(m_strings.add(text));
        // A text no longer in bytes than the width is no wider in characters.
        if (text.size() > width)
            width = std::max(width, displayLength(text));
        bytes += LabelBytes;
    }
    return bytes;
}

// The workbook globals: the formats, the list of sheets with the position of each in
// the stream, the shared strings.
QByteArray WorkbookWriter::globals(const QString& author, const QString& sheetName) const
{
    QByteArray out;
    writeBof(out, 0x0005);
    writeWriteAccess(out, author);
    appendRecordHead(out, Codepage, 2);
    appendU16(out, 1200); // UTF-16
    writeWindow1(out);
    writeFormats(out);
    const QList<qsizetype> positionFields = writeSheetList(out, sheetName, m_sheets.size());
    writeStringTable(out, m_strings);
    appendRecordHead(out, Eof, 0);

    // The sheets follow the globals, one after the other.
    qint64 position = out.size();
    for (qsizetype s = 0; s < m_sheets.size(); ++s) {
        qToLittleEndian(quint32(position), out.data() + positionFields[s]);
        position += sheetSize(s);
    }
    return out;
}

// BOF, column widths, dimensions.
QByteArray WorkbookWriter::sheetHead(const Sheet& sheet) const
{
    QByteArray out;
    writeBof(out, 0x0010);
    for (int i = 0; i < m_widths.size(); ++i) {
        appendRecordHead(out, ColInfo, 12);
        appendU16(out, quint16(i));
        appendU16(out, quint16(i));
        appendU16(out, quint16(std::min(WidestColumn, m_widths[i] + 2) * 256));
        appendU16(out, CellXf);
        appendU16(out, 0);
        appendU16(out, 0);
    }
    appendRecordHead(out, Dimensions, 14);
    appendU32(out, 0);
    appendU32(out, quint32(sheet.rows));
    appendU16(out, 0);
    appendU16(out, quint16(m_widths.size()));
    appendU16(out, 0);
    return out;
}

qint64 WorkbookWriter::sheetSize(qsizetype s) const
{
    return sheetHead(m_sheets[s]).size() + m_sheets[s].cellBytes + sheetTail(s == 0).size();
}

void WorkbookWriter::writeSheet(OutputBuffer& out, const Sheet& sheet, bool selected)
{
    out.append(sheetHead(sheet));
    writeCaptionRow(out);
    for (int r = 0; r < sheet.records; ++r) {
        writeRecordRow(out, sheet.firstRecord + r, 1 + r);
        reportProgress(m_progress, m_steps / 2 + sheet.firstRecord + r + 1, m_steps);
    }
    if (sheet.footer)
        writeFooter(out, 1 + sheet.records);
    out.append(sheetTail(selected));
}

void WorkbookWriter::writeCaptionRow(OutputBuffer& out) const
{
    for (int i = 0; i < m_captions.size(); ++i)
        out.append(labelRecord(0, i, CaptionXf, m_strings.indexOf(m_captions[i])).view());
}

// The cells of a record, as measureRecord() counted them.
void WorkbookWriter::writeRecordRow(OutputBuffer& out, int record, int row)
{
    for (int i = 0; i < m_columns.size(); ++i) {
        const int c = m_columns[i];
        if (m_rows.isNull(record, c))
            continue;
        if (m_numeric[i] && fitsNumberCell(m_rows, record, c))
            out.append(numberRecord(row, i, m_rows.real(record, c)).view());
        else if (m_numeric[i] || !m_rows.utf8(record, c).isEmpty())
            out.append(labelRecord(row, i, CellXf, m_textCells[m_textCellsWritten++]).view());
    }
}

// One line a row in the first column; an empty line leaves its row empty.
void WorkbookWriter::writeFooter(OutputBuffer& out, int firstRow) const
{
    for (int f = 0; f < m_footer.size(); ++f) {
        if (!m_footer[f].isEmpty())
            out.append(labelRecord(firstRow + f, 0, CellXf, m_strings.indexOf(m_footer[f])).view());
    }
}

QByteArrayView WorkbookWriter::numberText(int record, int column)
{
    if (m_rows.field(column).type != FieldType::Integer)
        return nonFiniteText(m_rows.real(record, column));
    return m_madeTexts.emplace_back(QByteArray::number(m_rows.integer(record, column)));
}

// The chosen columns that the rows have, all columns when none is chosen.
QList<int> sheetColumns(const ResultSet& rows, const QList<int>& chosen)
{
    QList<int> columns;
    if (chosen.isEmpty()) {
        for (int c = 0; c < rows.fieldCount(); ++c)
            columns.append(c);
    }
    for (int c : chosen) {
        if (c >= 0 && c < rows.fieldCount())
            columns.append(c);
    }
    return columns;
}

} // namespace

XlsWriter::XlsWriter(const ResultSet& rows)
    : m_rows(rows)
{
}

void XlsWriter::write(QIODevice& device) const
{
    const QList<int> columns = sheetColumns(m_rows, m_columns);
    if (columns.size() > MaxColumns)
        throw StradexError(QStringLiteral("a sheet holds at most %1 columns, the selection has %2")
                               .arg(MaxColumns)
                               .arg(columns.size()));
    if (m_footer.size() >= MaxRowsPerSheet - 1)
        throw StradexError(QStringLiteral("the footer is longer than a sheet"));
    WorkbookWriter workbook(m_rows, columns, m_footer, m_progress);
    workbook.write(device, m_author, m_sheetName);
    m_changedValues = workbook.changedValues();
}
