// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/picturelibraries.h"

#include "formats/heifdecode.h"
#include "formats/jxldecode.h"
#include "formats/rawpreview.h"

namespace formats {

LibraryFormat libraryFormatOf(QByteArrayView head)
{
    if (heif::hasSignature(head))
        return LibraryFormat::Heif;
    if (jxl::hasSignature(head))
        return LibraryFormat::JpegXl;
    // Asked last, since a match is only a possibility: a plain TIFF may pass here too, and
    // decodeWithLibrary sorts it out.
    if (raw::mayBeRaw(head))
        return LibraryFormat::Raw;
    return LibraryFormat::None;
}

std::optional<FittedPicture> decodeWithLibrary(LibraryFormat format, QByteArrayView bytes, const QSize &bounds,
                                               jpeg::PictureBuffer buffer)
{
    switch (format) {
    case LibraryFormat::Heif:
        // The caller's buffer goes unused for this format.
        return heif::decode(bytes, bounds);
    case LibraryFormat::JpegXl:
        return jxl::decode(bytes, bounds, buffer);
    case LibraryFormat::Raw:
        if (std::optional<FittedPicture> decoded = raw::decode(bytes, bounds, buffer))
            return decoded;
        // No result from the RAW decoder means one of two things: with a signature of RAW's own no
        // other reader could take the file, so it counts as damaged; without one it is left to the
        // caller.
        if (raw::hasOwnSignature(bytes))
            throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
        return std::nullopt;
    case LibraryFormat::None:
        break;
    }
    return std::nullopt;
}

} // namespace formats
