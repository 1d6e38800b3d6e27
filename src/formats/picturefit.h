// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/picture.h"

#include <QImage>
#include <QSize>

#include <exception>
#include <new>

namespace formats {

// The size a picture of `whole` pixels is shown at: the whole picture, or
// fitted into bounds it exceeds, proportions kept. Empty bounds: the whole.
[[nodiscard]] QSize fittedSize(const QSize &whole, const QSize &bounds);

// A picture decoded whole, brought down to the size that fits `bounds`
// (left as it is when it fits already or bounds are empty).
[[nodiscard]] FittedPicture fitDecoded(QImage whole, const QSize &bounds);

// Throws PictureError (TooLarge) for a declared size over the limit: called
// with a header's size before any pixels are allocated.
void refuseOversized(const QSize &declared);

// Runs a decoder over a C++ library, whose own exceptions become picture
// errors: running out of memory makes a picture too large, any other
// failure a damaged one.
template <typename Decoder> auto decodeGuarded(Decoder decoder) -> decltype(decoder())
{
    try {
        return decoder();
    } catch (const PictureError &) {
        throw;
    } catch (const std::bad_alloc &) {
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
    } catch (const std::exception &) {
        throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
    }
}

} // namespace formats
