#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// A file that starts with "{\rtf" is rich text.
[[nodiscard]] bool isRichText(const QByteArray &bytes);

// The visible text of a rich text document, lines ended by "\n": paragraphs
// and line breaks, tabs, \uN characters (their fallback skipped as \ucN
// says), \'hh bytes in the document's or the font's code page (936 read as
// GBK), escaped braces and backslashes. Font and colour tables, style sheets,
// document information, pictures, objects, headers, footers, hidden text and
// every {\* ...} group are left out. Any input gives a result: unbalanced
// braces, a document cut short and deep nesting are read as far as they go.
[[nodiscard]] QString rtfToText(const QByteArray &rtf);

} // namespace text
