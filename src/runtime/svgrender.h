// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "runtime/jpegdecode.h"
#include "runtime/picture.h"

#include <QByteArrayView>
#include <QSize>

namespace runtime::svg {

// Whether a file's first bytes make it an SVG drawing: an XML document whose
// root element is <svg>, after an optional byte-order mark, XML declaration,
// comments and document type. Any other text, XML or not, is none.
[[nodiscard]] bool hasSignature(QByteArrayView head);

// Draws an SVG file's bytes at its own size (its width and height, else its
// viewBox), or, when that exceeds non-empty `bounds`, straight at the fitted
// size, so that a fitted drawing stays sharp. Throws PictureError: TooLarge
// for an own size over the limit, Damaged for a drawing Qt SVG cannot read.
[[nodiscard]] FittedPicture render(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer);

} // namespace runtime::svg
