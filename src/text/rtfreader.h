// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QString>

namespace text {

// A file that starts with "{\rtf" is rich text, also after a UTF-8 byte
// order mark and blank lines.
[[nodiscard]] bool isRichText(const QByteArray &bytes);

// The visible text of a rich text document, lines ended by "\n": paragraphs
// and line breaks, tabs, table cells, \uN characters (their fallback skipped
// as \ucN says), \'hh bytes in the document's or the font's code page (936
// read as GBK), escaped braces and backslashes, field and object results.
// The words outside the body follow it, each kind under a line of its own
// mark: footnotes "[脚注]" and endnotes "[尾注]" (numbered "[1]" there and at
// their references in the text), text boxes "[文本框]", comments "[批注]",
// headers "[页眉]" and footers "[页脚]" (one that repeats shown once). Font
// and colour tables, style sheets, document information, pictures, hidden
// text, unknown {\* ...} groups and the copies that writers add for older
// readers (pictures without shapes, drawing objects, nested tables as plain
// paragraphs) are left out. Any input gives a result: unbalanced braces, a
// document cut short and deep nesting are read as far as they go.
[[nodiscard]] QString rtfToText(const QByteArray &rtf);

} // namespace text
