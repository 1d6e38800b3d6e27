// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/jpegdecode.h"
#include "formats/picture.h"

#include <QByteArray>
#include <QSize>

namespace formats::svg {

// Draws an SVG drawing's XML text (drawingText) at its own size (its
// width and height, else its viewBox), or, when that exceeds non-empty
// `bounds`, straight at the fitted size, so that a fitted drawing stays
// sharp. Qt SVG 6.4 reads any file an <image> names, with no way to forbid
// it (a drawing naming a pipe would hang the program, one naming a private
// picture would show it): it is given the drawing as withoutOutsideReferences
// writes it again, which reaches nothing outside, and whose held pictures
// passed the checks a file passes. Throws PictureError: TooLarge for an own
// size over the limit, Damaged for a drawing that does not parse.
[[nodiscard]] FittedPicture render(const QByteArray &text, const QSize &bounds, jpeg::PictureBuffer buffer);

} // namespace formats::svg
