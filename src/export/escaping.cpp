#include "export/escaping.h"

namespace {

// & < > and the double quote as entities; the same in HTML and XML.
QByteArray escapeMarkup(QByteArrayView text)
{
    QByteArray out;
    out.reserve(text.size());
    for (const char c : text) {
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        default:
            out.append(c);
        }
    }
    return out;
}

} // namespace

QByteArray escapeHtml(QByteArrayView utf8)
{
    return escapeMarkup(utf8);
}

QByteArray escapeXml(QByteArrayView utf8)
{
    return escapeMarkup(utf8);
}

QByteArray escapeXmlAttribute(QByteArrayView utf8)
{
    QByteArray out;
    out.reserve(utf8.size());
    for (const char c : utf8) {
        switch (c) {
        case '&':
            out.append("&amp;");
            break;
        case '<':
            out.append("&lt;");
            break;
        case '>':
            out.append("&gt;");
            break;
        case '"':
            out.append("&quot;");
            break;
        case '\'':
            out.append("&apos;");
            break;
        case '\\':
            out.append("&#092;");
            break;
        default:
            if (static_cast<unsigned char>(c) < 0x20) {
                const int code = static_cast<unsigned char>(c);
                out.append("&#0").append(char('0' + code / 10)).append(char('0' + code % 10));
                out.append(';');
            } else {
                out.append(c);
            }
        }
    }
    return out;
}
