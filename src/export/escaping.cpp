#include "export/escaping.h"

#include <QString>

#include <algorithm>
#include <array>

namespace {

// The entity that HTML and XML text holds instead of a character; null for the
// characters that stand for themselves.
const char* markupEntity(char c)
{
    switch (c) {
    case '&':
        return "&amp;";
    case '<':
        return "&lt;";
    case '>':
        return "&gt;";
    case '"':
        return "&quot;";
    default:
        return nullptr;
    }
}

// The numeric references of the characters below a blank, &#000; to &#031;.
const std::array<QByteArray, 32> ControlReferences = [] {
    std::array<QByteArray, 32> references;
    for (int code = 0; code < 32; ++code)
        references[code] = "&#0" + QByteArray::number(code).rightJustified(2, '0') + ';';
    return references;
}();

// The entity or numeric reference that an attribute value of the data packet holds
// instead of a character; null for the characters that stand for themselves.
const char* attributeEntity(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < ControlReferences.size())
        return ControlReferences[u].constData();
    switch (c) {
    case '\'':
        return "&apos;";
    case '\\':
        return "&#092;";
    default:
        return markupEntity(c);
    }
}

// What element content that readers give back exactly holds instead of a character: an
// entity, a reference, nothing (an empty text) for a character that XML cannot hold, or
// null for a character that stands for itself.
const char* contentEntity(char c)
{
    switch (c) {
    case '\r':
        return "&#13;";
    case '\t':
    case '\n':
        return nullptr;
    default:
        return static_cast<unsigned char>(c) < 0x20 ? "" : markupEntity(c);
    }
}

// The escapes of the characters below a blank in a JSON string: \n \r \t, and \u00XX
// for the others.
const std::array<QByteArray, 32> JsonControlEscapes = [] {
    std::array<QByteArray, 32> escapes;
    for (int code = 0; code < 32; ++code)
        escapes[code] = "\\u00" + QByteArray::number(code, 16).rightJustified(2, '0');
    escapes['\n'] = "\\n";
    escapes['\r'] = "\\r";
    escapes['\t'] = "\\t";
    return escapes;
}();

// What a JSON string holds instead of a character; null for the characters that stand
// for themselves.
const char* jsonEscape(char c)
{
    const auto u = static_cast<unsigned char>(c);
    if (u < JsonControlEscapes.size())
        return JsonControlEscapes[u].constData();
    switch (c) {
    case '"':
        return "\\\"";
    case '\\':
        return "\\\\";
    default:
        return nullptr;
    }
}

// Whether contentEntity() replaces each byte, looked up rather than worked out for each
// character: the export of a large selection passes every text through it.
const std::array<bool, 256> ContentReplaced = [] {
    std::array<bool, 256> replaced{};
    for (int b = 0; b < 256; ++b)
        replaced[std::size_t(b)] = contentEntity(char(b)) != nullptr;
    return replaced;
}();

// Appends the text to out with every character for which entity() names a replacement
// replaced by it; the runs of other characters between them are copied whole.
template <typename Entity> void appendEscaped(QByteArray& out, QByteArrayView text, Entity entity)
{
    qsizetype run = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (const char* replacement = entity(text[i])) {
            out.append(text.sliced(run, i - run)).append(replacement);
            run = i + 1;
        }
    }
    out.append(text.sliced(run));
}

} // namespace

QByteArrayView TextCleaner::clean(QByteArrayView utf8)
{
    const auto forbidden = [this](char16_t u) {
        return m_xml &&
               ((u < 0x20 && u != '\t' && u != '\n' && u != '\r') || u == 0xFFFE || u == 0xFFFF);
    };
    const auto plain = [&](char c) { return uchar(c) < 0x80 && !forbidden(uchar(c)); };
    if (std::all_of(utf8.begin(), utf8.end(), plain))
        return utf8;
    // Bytes that are not UTF-8 are decoded as U+FFFD, so the text changed when it does
    // not encode back to the same bytes.
    QString text = QString::fromUtf8(utf8);
    bool changed = text.toUtf8() != utf8;
    for (QChar& c : text) {
        if (forbidden(c.unicode())) {
            c = QChar::ReplacementCharacter;
            changed = true;
        }
    }
    if (!changed)
        return utf8;
    ++m_changed;
    m_copy = text.toUtf8();
    return m_copy;
}

void appendMarkupEscaped(QByteArray& out, QByteArrayView utf8)
{
    appendEscaped(out, utf8, [](char c) { return markupEntity(c); });
}

void appendXmlAttributeEscaped(QByteArray& out, QByteArrayView utf8)
{
    appendEscaped(out, utf8, [](char c) { return attributeEntity(c); });
}

void appendXmlContentEscaped(QByteArray& out, QByteArrayView utf8)
{
    if (!changesAsXmlContent(utf8)) {
        out.append(utf8);
        return;
    }
    appendEscaped(out, utf8, [](char c) { return contentEntity(c); });
}

void appendJsonString(QByteArray& out, QByteArrayView utf8)
{
    out.append('"');
    appendEscaped(out, utf8, [](char c) { return jsonEscape(c); });
    out.append('"');
}

bool changesAsXmlContent(QByteArrayView utf8)
{
    for (char c : utf8) {
        if (ContentReplaced[static_cast<unsigned char>(c)])
            return true;
    }
    return false;
}
