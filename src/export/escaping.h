#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The escaping of text for each markup language the exports write. Each appends the
// UTF-8 text to out with the characters its language reserves replaced; bytes of
// characters beyond ASCII pass unchanged.

// Text for HTML or XML element content and double-quoted attribute values, as the report
// page and its gallery feed write them: & < > and the double quote become entities.
void appendMarkupEscaped(QByteArray& out, QByteArrayView utf8);

// Makes values fit for a file of UTF-8 text: a value that holds bytes that are not UTF-8
// (an encoded lone surrogate among them), or a character the file cannot carry, is written
// with U+FFFD in place of each; the cleaner counts the values it changed.
class TextCleaner
{
public:
    // The value as the file may hold it: the value itself when it fits, or a cleaned copy
    // that is valid until the next call.
    QByteArrayView clean(QByteArrayView utf8);
    // The values changed so far.
    int changedValues() const { return m_changed; }

protected:
    // xml: the file is XML 1.0, which carries only the characters tab, line feed, carriage
    // return and those from the blank on, except U+FFFE and U+FFFF.
    explicit TextCleaner(bool xml)
        : m_xml(xml)
    {
    }

private:
    bool m_xml;
    QByteArray m_copy;
    int m_changed = 0;
};

// For XML files: the data packet, the report's feed, KML.
class XmlTextCleaner final : public TextCleaner
{
public:
    XmlTextCleaner()
        : TextCleaner(true)
    {
    }
};

// For files that carry every character, as GeoJSON, CSV, the workbook and a GeoPackage's
// texts do.
class Utf8TextCleaner final : public TextCleaner
{
public:
    Utf8TextCleaner()
        : TextCleaner(false)
    {
    }
};

// An XML attribute value that a reader gives back unchanged, as the data packet writes
// them: & < > " ' become entities, the backslash &#092;, and every character below a
// blank a numeric reference (&#000; to &#031;), since a reader would turn a literal tab
// or line end into a blank.
void appendXmlAttributeEscaped(QByteArray& out, QByteArrayView utf8);

// Element content that an XML reader gives back exactly, as the KML export writes it:
// & < > " become entities, a carriage return the reference &#13; (a reader turns a
// literal CR LF into a line feed), and the characters below a blank other than tab and
// line feed, which an XML document cannot hold at all, are left out.
void appendXmlContentEscaped(QByteArray& out, QByteArrayView utf8);

// True when appendXmlContentEscaped() would change the text.
bool changesAsXmlContent(QByteArrayView utf8);

// A JSON string of the text, in double quotes, as the GeoJSON export writes it: the quote
// and the backslash escaped, the line feed, carriage return and tab as \n \r \t, and the
// other characters below a blank as \u00XX.
void appendJsonString(QByteArray& out, QByteArrayView utf8);
