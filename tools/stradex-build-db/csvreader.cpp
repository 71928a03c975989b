/*
 * Parses CSV records in place from a refillable buffer. The constructor opens the file, fills the
 * buffer, rejects UTF-16, skips a UTF-8 byte-order mark and sets the separator from the first line
 * that is not blank. next then calls parse, which yields a record, reaches the end or asks for
 * more bytes; in the last case next calls fill and parse starts the same record over. parse
 * commits m_begin, m_line and m_consumed only with a record or the end, so a restart loses
 * nothing. Fields are views into the buffer or into m_unescaped, which the next call overwrites.
 */
#include "csvreader.h"

#include "platform/stradexerror.h"

#include <algorithm>
#include <cstring>

CsvReader::CsvReader(const QString& path, qsizetype bufferSize)
    : m_path(path)
    , m_file(path)
    , m_buffer(std::size_t(std::max<qsizetype>(bufferSize, 4)))
{
    if (!m_file.open(QIODevice::ReadOnly))
        throw StradexError(
            QStringLiteral("%1: cannot read it: %2").arg(path, m_file.errorString()));
    // Taken once at opening; position() measured against it gives how far the reading has come.
    m_size = m_file.size();
    fill();
    // Spreadsheet programs save "Unicode text" as UTF-16 with a byte-order mark.
    if (m_end - m_begin >= 2 && (std::memcmp(m_buffer.data(), "\xFF\xFE", 2) == 0 ||
                                 std::memcmp(m_buffer.data(), "\xFE\xFF", 2) == 0))
        fail(1, QStringLiteral("bytes that are not UTF-8 (the file is UTF-16; save it as UTF-8)"));
    // The mark is counted as consumed, so position() still matches the offset in the file.
    if (m_end - m_begin >= 3 && std::memcmp(m_buffer.data(), "\xEF\xBB\xBF", 3) == 0) {
        m_begin += 3;
        m_consumed += 3;
    }
    // detectSeparator only looks at the buffer and leaves m_begin in place, so parse reads the
    // first line again as a record.
    detectSeparator();
}

void CsvReader::fail(qint64 line, const QString& what) const
{
    throw StradexError(QStringLiteral("%1, line %2: %3").arg(m_path).arg(line).arg(what));
}

bool CsvReader::fill()
{
    if (m_eof)
        return false;
    // Unparsed bytes move to the front; a view into the buffer taken earlier no longer holds,
    // which is why parse keeps offsets and builds views only once a record is complete.
    if (m_begin > 0) {
        std::memmove(m_buffer.data(), m_buffer.data() + m_begin, std::size_t(m_end - m_begin));
        m_end -= m_begin;
        m_begin = 0;
    }
    // Only a full buffer grows, doubling up to MaxRecordBytes: with bufferSize 4, a 10-byte record
    // takes it from 4 to 8 to 16 bytes.
    if (m_end == qsizetype(m_buffer.size())) {
        // At the limit nothing more is read; callers see that the count of unparsed bytes did not
        // change and report an over-long record.
        if (qsizetype(m_buffer.size()) >= MaxRecordBytes)
            return false;
        m_buffer.resize(std::min<std::size_t>(m_buffer.size() * 2, MaxRecordBytes));
    }
    const qint64 n = m_file.read(m_buffer.data() + m_end, qint64(m_buffer.size()) - m_end);
    if (n < 0)
        fail(m_line, QStringLiteral("cannot read on: %1").arg(m_file.errorString()));
    // A read of zero bytes marks the end; every later call returns false at once.
    if (n == 0)
        m_eof = true;
    m_end += qsizetype(n);
    return n > 0;
}

// Names the value that holds the first byte that is not UTF-8, and the text before it:
// a file saved as Windows-1252 or Latin-1 shows there which character it is.
void CsvReader::failNotUtf8(qint64 line) const
{
    QString where;
    // Stops at the first value holding a bad byte; between values lie only separators, quotes and
    // line ends, all ASCII.
    for (std::size_t i = 0; i < m_spans.size() && where.isEmpty(); ++i) {
        const Span& s = m_spans[i];
        const std::string_view value(
            (s.unescaped ? m_unescaped.data() : m_buffer.data()) + s.offset, std::size_t(s.size));
        // For "Caf" followed by byte E9 and " au lait", valid is 3: E9 opens a three-byte
        // character but a space follows it, so the message quotes "Caf".
        std::size_t valid = utf8Length(value);
        if (valid == value.size())
            continue;
        // A bad byte at the very start leaves no text before it to quote.
        if (valid == 0) {
            where = QStringLiteral("the first at the start of value %1").arg(i + 1);
            continue;
        }
        // At most the last 30 bytes before it, from the start of a character.
        std::size_t from = valid > 30 ? valid - 30 : 0;
        // Skips continuation bytes (10xxxxxx), so the quoted text never begins halfway through a
        // character.
        while (from < valid && (static_cast<unsigned char>(value[from]) & 0xC0) == 0x80)
            ++from;
        where = QStringLiteral("the first in value %1 after \"%2\"")
                    .arg(i + 1)
                    .arg(QString::fromUtf8(value.data() + from, qsizetype(valid - from)));
    }
    fail(line, where.isEmpty() ? QStringLiteral("bytes that are not UTF-8")
                               : QStringLiteral("bytes that are not UTF-8 (%1; save the file as "
                                                "UTF-8)")
                                     .arg(where));
}

// The first line that is not blank decides the separator: a semicolon when it holds more
// semicolons than commas outside quotes.
void CsvReader::detectSeparator()
{
    for (;;) {
        int commas = 0, semicolons = 0;
        bool quoted = false, complete = false, started = false;
        // Each round scans again from m_begin, since fill may have moved the bytes.
        for (qsizetype i = m_begin; i < m_end; ++i) {
            const char c = m_buffer[std::size_t(i)];
            // Line ends before the first other byte are blank lines.
            if (!started && (c == '\n' || c == '\r'))
                continue;
            started = true;
            // A doubled quote toggles twice and leaves the state as it was.
            if (c == '"')
                quoted = !quoted;
            else if (!quoted && (c == '\n' || c == '\r')) {
                complete = true;
                break;
            } else if (!quoted)
                commas += c == ',', semicolons += c == ';';
        }
        // At the end of the file an unfinished first line still decides; an empty file keeps the
        // comma.
        if (complete || m_eof) {
            // "a;b;c,d" gives 2 semicolons against 1 comma, so ';'; a tie, or a line with neither,
            // gives ','.
            m_separator = semicolons > commas ? ';' : ',';
            return;
        }
        const qsizetype before = m_end - m_begin;
        fill();
        // fill added no bytes before the end: the buffer is at MaxRecordBytes and still holds no
        // whole first line.
        if (m_end - m_begin == before && !m_eof)
            fail(1, QStringLiteral("the first line is longer than %1 bytes").arg(MaxRecordBytes));
    }
}

bool CsvReader::next()
{
    for (;;) {
        // Each NeedMore is followed by a fill and a fresh parse of the same record, which then
        // sees more bytes or m_eof set.
        switch (parse()) {
        case Parse::Record:
            return true;
        case Parse::End:
            return false;
        case Parse::NeedMore: {
            const qsizetype before = m_end - m_begin;
            fill();
            // As the message says, a quote that is never closed makes a record run on until it
            // reaches this limit.
            if (m_end - m_begin == before && !m_eof)
                fail(m_line, QStringLiteral("a record longer than %1 bytes (a quote that is "
                                            "not closed?)")
                                 .arg(MaxRecordBytes));
        }
        }
    }
}

CsvReader::Parse CsvReader::parse()
{
    // Works on local copies p and line; members change only on Record or End, so NeedMore leaves
    // the reader ready to parse the same bytes again after fill.
    const char* const base = m_buffer.data();
    const char sep = m_separator;
    qsizetype p = m_begin;
    qint64 line = m_line;

    // Blank lines.
    for (;;) {
        if (p == m_end) {
            if (!m_eof)
                return Parse::NeedMore;
            // At the end of the file with only blank lines left, those bytes are consumed; later
            // calls return End again.
            m_consumed += p - m_begin;
            m_begin = p;
            m_line = line;
            return Parse::End;
        }
        if (base[p] == '\n') {
            ++p, ++line;
        } else if (base[p] == '\r') {
            // A CR as the last byte read waits for more, since an LF after it makes CR LF a single
            // line end.
            if (p + 1 == m_end && !m_eof)
                return Parse::NeedMore;
            if (p + 1 < m_end && base[p + 1] == '\n')
                ++p;
            ++p, ++line;
        } else {
            break;
        }
    }
    const qint64 recordLine = line;
    const qsizetype recordStart = p;
    // m_unescaped is shared by all fields of one record; each escaped field's span records where
    // its own text starts in it.
    m_spans.clear();
    m_unescaped.clear();
    bool highBytes = false;

    for (;;) {
        // One field from p.
        if (p < m_end && base[p] == '"') {
            const qsizetype open = p++;
            qsizetype start = p;
            bool escaped = false;
            std::size_t unescapedStart = m_unescaped.size();
            for (;;) {
                if (p == m_end) {
                    if (m_eof)
                        fail(recordLine, QStringLiteral("the quote opened on this line is not "
                                                        "closed"));
                    return Parse::NeedMore;
                }
                const char c = base[p];
                if (c == '"') {
                    if (p + 1 == m_end && !m_eof)
                        return Parse::NeedMore;
                    if (p + 1 < m_end && base[p + 1] == '"') {
                        if (!escaped) {
                            escaped = true;
                            unescapedStart = m_unescaped.size();
                        }
                        // A doubled quote copies the chunk up to and including its first quote and
                        // skips the second: the value a""b copies a" here and b at the closing
                        // quote, giving a"b.
                        m_unescaped.append(base + start, std::size_t(p + 1 - start));
                        p += 2;
                        start = p;
                        continue;
                    }
                    break;
                }
                // A line break inside the value: LF, CR LF (counted at its LF) or CR alone.
                if (c == '\r') {
                    if (p + 1 == m_end && !m_eof)
                        return Parse::NeedMore;
                    if (p + 1 == m_end || base[p + 1] != '\n')
                        ++line;
                } else if (c == '\n') {
                    ++line;
                }
                // Any byte at or above 0x80 turns on the UTF-8 check below; records of plain ASCII
                // skip it.
                highBytes |= (static_cast<unsigned char>(c) & 0x80) != 0;
                ++p;
            }
            // Only values with a doubled quote are copied; the others stay as a span of the buffer
            // between the quotes, "" giving an empty span.
            if (escaped) {
                m_unescaped.append(base + start, std::size_t(p - start));
                m_spans.push_back({true, qsizetype(unescapedStart),
                                   qsizetype(m_unescaped.size() - unescapedStart)});
            } else {
                m_spans.push_back({false, open + 1, p - open - 1});
            }
            ++p; // the closing quote
            // When the buffer ends right after the quote, the check below asks for more, and this
            // test runs again on the next parse.
            if (p < m_end && base[p] != sep && base[p] != '\n' && base[p] != '\r')
                fail(line, QStringLiteral("text after the closing quote of a value"));
        } else {
            // A value that does not open with a quote runs to the separator or line end, quotes
            // inside it kept as text: a leading space before a quote makes the whole value
            // literal, quotes included.
            const qsizetype start = p;
            while (p < m_end) {
                const char c = base[p];
                if (c == sep || c == '\n' || c == '\r')
                    break;
                highBytes |= (static_cast<unsigned char>(c) & 0x80) != 0;
                ++p;
            }
            m_spans.push_back({false, start, p - start});
        }
        // After the field: a separator, a line end or the end of the file.
        if (p == m_end) {
            // A last record without a line end still counts once the file has ended; line is then
            // not advanced.
            if (!m_eof)
                return Parse::NeedMore;
            break;
        }
        if (base[p] == sep) {
            // Another field always follows a separator, so "a,b," gives three fields, the last
            // empty.
            ++p;
            continue;
        }
        if (base[p] == '\r') {
            if (p + 1 == m_end && !m_eof)
                return Parse::NeedMore;
            if (p + 1 < m_end && base[p + 1] == '\n')
                ++p;
        }
        ++p; // the line end
        ++line;
        break;
    }

    // Checks the whole record, line end included, once it is complete; the error names the line
    // the record starts on.
    if (highBytes && !isUtf8(std::string_view(base + recordStart, std::size_t(p - recordStart))))
        failNotUtf8(recordLine);

    // Views are built only now, after the last fill, and last until the next call clears
    // m_unescaped or moves the buffer.
    m_fields.clear();
    for (const Span& s : m_spans)
        m_fields.emplace_back((s.unescaped ? m_unescaped.data() : base) + s.offset,
                              std::size_t(s.size));
    m_recordLine = recordLine;
    m_consumed += p - m_begin;
    m_begin = p;
    m_line = line;
    return Parse::Record;
}

bool isUtf8(std::string_view bytes)
{
    return utf8Length(bytes) == bytes.size();
}

std::size_t utf8Length(std::string_view bytes)
{
    const auto* const begin = reinterpret_cast<const unsigned char*>(bytes.data());
    const auto* s = begin;
    const auto* end = s + bytes.size();
    while (s < end) {
        const unsigned char c = *s;
        if (c < 0x80) {
            ++s;
            continue;
        }
        int more;
        unsigned int cp;
        // Lead bytes C0 and C1 could only start overlong two-byte forms and F5 to FF code points
        // beyond U+10FFFF; these, and a stray continuation byte 80 to BF, end the valid prefix.
        if (c >= 0xC2 && c <= 0xDF)
            more = 1, cp = c & 0x1F;
        else if (c >= 0xE0 && c <= 0xEF)
            more = 2, cp = c & 0x0F;
        else if (c >= 0xF0 && c <= 0xF4)
            more = 3, cp = c & 0x07;
        else
            return std::size_t(s - begin);
        // A sequence needs more + 1 bytes; one cut off by the end of the bytes is invalid, so the
        // length stops at its lead byte.
        if (end - s <= more)
            return std::size_t(s - begin);
        for (int i = 1; i <= more; ++i) {
            if ((s[i] & 0xC0) != 0x80)
                return std::size_t(s - begin);
            // For C3 A9: 0x03 from the lead byte, shifted by 6 and joined with 0x29, gives U+00E9.
            cp = (cp << 6) | (s[i] & 0x3F);
        }
        // Overlong forms, surrogates and code points beyond U+10FFFF.
        if ((more == 2 && cp < 0x800) || (more == 3 && (cp < 0x10000 || cp > 0x10FFFF)) ||
            (cp >= 0xD800 && cp <= 0xDFFF))
            return std::size_t(s - begin);
        s += more + 1;
    }
    return bytes.size();
}
