// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/jpegdecode.h"
#include "runtime/picture.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QSize>

namespace runtime::svg {

// Whether a file's first bytes make it an SVG drawing: an XML document whose
// root element is <svg>, after an optional byte-order mark, XML declaration,
// comments and document type. Any other text, XML or not, is none.
[[nodiscard]] bool hasSignature(QByteArrayView head);

// The drawing with every href that reaches outside it emptied: all but
// "#..." (a part of the drawing) and "data:..." (a picture held in it). Qt SVG
// 6.4 reads the file an <image> names, with no way to forbid it: a drawing
// naming a pipe or a device would hang the program, one naming a private
// picture would show it.
[[nodiscard]] QByteArray withoutOutsideReferences(QByteArrayView svg);

// Draws an SVG file's bytes at its own size (its width and height, else its
// viewBox), or, when that exceeds non-empty `bounds`, straight at the fitted
// size, so that a fitted drawing stays sharp; nothing outside the file is
// read. Throws PictureError: TooLarge
// for an own size over the limit, Damaged for a drawing Qt SVG cannot read.
[[nodiscard]] FittedPicture render(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer);

} // namespace runtime::svg
