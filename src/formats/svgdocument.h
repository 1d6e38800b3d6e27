// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

#include <functional>
#include <optional>

namespace formats::svg {

// The most text a drawing may inflate to: a few kilobytes of gzip-compressed
// SVG can hold gigabytes.
constexpr qsizetype MaxDrawingBytes = 64 * 1024 * 1024;

// Whether a file's first bytes may begin an SVG drawing: gzip-compressed
// bytes (an .svgz file), or text that begins with "<" after an optional
// byte-order mark and blanks. Only the parse (isDrawing) tells.
[[nodiscard]] bool mayBeDrawing(QByteArrayView head);

// The drawing's XML text: the bytes inflated when they are gzip-compressed
// (as far as they inflate, and to one byte beyond MaxDrawingBytes at most),
// the bytes themselves otherwise (shared, not copied); empty for compressed
// bytes that hold no markup.
[[nodiscard]] QByteArray drawingText(const QByteArray &file);

// Whether XML text is a document whose root element is <svg>, however long
// its prologue (declaration, comments, document type) is. The text is read
// a piece at a time, as a file would be: a long document is not decoded
// whole to find its first element.
[[nodiscard]] bool isDrawing(const QByteArray &text);

// A picture a drawing holds (a data: URL of an <image>), as Qt may be given
// it, with its declared size; nothing for one that is not drawn (no picture
// Qt reads, or an SVG drawing itself, whose own references nobody would
// check). Throws PictureError when the picture would be refused as a file.
struct HeldPicture {
    QByteArray bytes;
    QSize size;
};
using HeldPictureCheck = std::function<std::optional<HeldPicture>(QByteArray bytes)>;

// The drawing written again from its parse, with nothing in it that reaches
// outside: its elements, attributes and text; no document type, entity,
// comment or processing instruction; every href emptied but a reference to
// a part of the drawing ("#...", not on an <image>) and a picture an <image>
// holds, which `check` passes and which is written again in one plain form.
// Throws PictureError: Damaged for text that is no well-formed XML (or too
// deep in entities), TooLarge when the held pictures exceed the limit of one
// picture together.
[[nodiscard]] QByteArray withoutOutsideReferences(const QByteArray &text, const HeldPictureCheck &check);

} // namespace formats::svg
