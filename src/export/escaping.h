#pragma once

#include <QByteArray>
#include <QByteArrayView>

// The escaping of text for each markup language the exports write. Each appends the
// UTF-8 text to out with the characters its language reserves replaced; bytes of
// characters beyond ASCII pass unchanged.

// Text for HTML or XML element content and double-quoted attribute values, as the report
// page and its gallery feed write them: & < > and the double quote become entities.
void appendMarkupEscaped(QByteArray& out, QByteArrayView utf8);

// An XML attribute value that a reader gives back unchanged, as the data packet writes
// them: & < > " ' become entities, the backslash &#092;, and every character below a
// blank a numeric reference (&#000; to &#031;), since a reader would turn a literal tab
// or line end into a blank.
void appendXmlAttributeEscaped(QByteArray& out, QByteArrayView utf8);
