// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/picturefit.h"

namespace formats {

QSize fittedSize(const QSize &whole, const QSize &bounds)
{
    if (bounds.isEmpty() || (whole.width() <= bounds.width() && whole.height() <= bounds.height()))
        return whole;
    // A very flat picture can round to nothing: 10000 x 20 within 100 x 100 scales to 100 x 0,
    // which is raised to 100 x 1.
    return whole.scaled(bounds, Qt::KeepAspectRatio).expandedTo(QSize(1, 1));
}

FittedPicture fitDecoded(QImage whole, const QSize &bounds)
{
    const QSize fullSize = whole.size();
    const QSize shown = fittedSize(fullSize, bounds);
    if (shown == fullSize)
        return {std::move(whole), fullSize};
    // The proportions are settled in `shown` already, so the pixels are stretched to exactly that
    // size.
    return {whole.scaled(shown, Qt::IgnoreAspectRatio, Qt::SmoothTransformation), fullSize};
}

void refuseOversized(const QSize &declared)
{
    if (exceedsPictureLimit(declared))
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
}

} // namespace formats
