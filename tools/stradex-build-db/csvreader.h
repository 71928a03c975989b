#pragma once

#include <QFile>
#include <QString>

#include <string>
#include <string_view>
#include <vector>

// Reads a CSV file (RFC 4180) record by record through a buffer of fixed size, so that a
// file of any length takes the same memory. UTF-8 with or without a byte-order mark;
// the separator is a comma or a semicolon, whichever the first line that is not blank
// holds more of outside quotes. Lines end in CR LF, LF or CR; blank lines are skipped. A quoted
// value may hold the separator, doubled quotes and line breaks.
//
// Malformed text raises an error naming the file and the line: a quote that is not closed,
// text after a closing quote, bytes that are not UTF-8, a record longer than the largest
// buffer.
class CsvReader final
{
public:
    // Opens the file; one that cannot be read raises an error. bufferSize is how much is
    // read at a time (tests use a few bytes to cross every boundary).
    explicit CsvReader(const QString& path, qsizetype bufferSize = 1 << 20);

    // Reads the next record; false at the end of the file. The fields stay valid until the
    // next call.
    bool next();

    qsizetype fieldCount() const { return qsizetype(m_fields.size()); }
    std::string_view field(qsizetype i) const { return m_fields[std::size_t(i)]; }
    // The line on which the current record starts, from 1.
    qint64 line() const { return m_recordLine; }

    char separator() const { return m_separator; }
    const QString& path() const { return m_path; }
    // How far the reading has come, in bytes of the file.
    qint64 position() const { return m_consumed; }
    qint64 size() const { return m_size; }

    // The longest record that fits into the buffer, which grows up to this size.
    static constexpr qsizetype MaxRecordBytes = 16 << 20;

private:
    enum class Parse
    {
        Record,
        NeedMore,
        End
    };
    Parse parse();
    bool fill();
    [[noreturn]] void fail(qint64 line, const QString& what) const;
    [[noreturn]] void failNotUtf8(qint64 line) const;
    void detectSeparator();

    QString m_path;
    QFile m_file;
    std::vector<char> m_buffer;
    qsizetype m_begin = 0; // the first byte not yet parsed
    qsizetype m_end = 0;   // the end of the bytes read
    bool m_eof = false;
    qint64 m_consumed = 0; // bytes before m_begin
    qint64 m_size = 0;
    qint64 m_line = 1; // the line at m_begin
    qint64 m_recordLine = 0;
    char m_separator = ',';

    struct Span
    {
        bool unescaped; // in m_unescaped, else in m_buffer
        qsizetype offset;
        qsizetype size;
    };
    std::vector<Span> m_spans;
    std::string m_unescaped;
    std::vector<std::string_view> m_fields;
};

// Whether the bytes are well-formed UTF-8.
bool isUtf8(std::string_view bytes);
// How many bytes from the start are well-formed UTF-8.
std::size_t utf8Length(std::string_view bytes);
