// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "formats/svgrender.h"

#include "formats/picturefit.h"
#include "formats/svgdocument.h"

#include <QPainter>
#include <QSvgRenderer>

namespace formats::svg {

// Has the drawing rewritten without outside references, gives Qt only that result, and checks its
// size before asking `buffer` for pixels.
FittedPicture render(const QByteArray &text, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    // Inflated text ends one byte past the limit at most, so this also catches a drawing cut off
    // there.
    if (text.size() > MaxDrawingBytes)
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
    QSvgRenderer renderer(withoutOutsideReferences(text, checkedHeldPicture));
    const QSize own = renderer.defaultSize();
    if (!renderer.isValid() || own.isEmpty())
        throw PictureError(PictureFault::Damaged, InvalidPictureMessage);
    // Judges the own size, so small `bounds` do not excuse an oversized drawing.
    refuseOversized(own);
    const QSize shown = fittedSize(own, bounds);
    QImage image = buffer(shown, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw PictureError(PictureFault::TooLarge, PictureTooLargeMessage);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(shown)));
    // Painting must end before the image is moved out.
    painter.end();
    return {std::move(image), own};
}

} // namespace formats::svg
