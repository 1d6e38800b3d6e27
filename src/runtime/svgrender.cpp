// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "runtime/svgrender.h"

#include "runtime/picturefit.h"

#include <QPainter>
#include <QSvgRenderer>

namespace runtime::svg {

namespace {

// Recognizes SVG files by their head and draws them with QSvgRenderer straight into an image of
// the final size. render first passes the bytes through withoutOutsideReferences, so the renderer
// is given only the filtered text; it then checks the drawing's own size, fits it to the bounds
// and paints. Failures on the way become PictureErrors.
const QString Invalid = QStringLiteral("无效的图片");

bool isBlank(char c)
{
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

// The position just past `end`, searched from `from`; -1 when the head ends first.
qsizetype pastEnd(QByteArrayView head, qsizetype from, QByteArrayView end)
{
    const qsizetype at = head.indexOf(end, from);
    return at < 0 ? -1 : at + end.size();
}

// The end of a document type declaration, over its internal subset.
qsizetype pastDoctype(QByteArrayView head, qsizetype from)
{
    // A '>' inside the brackets does not end the declaration: in <!DOCTYPE svg [<!ENTITY a "b">]>
    // the first one is met at depth 1 and passed over, the last at depth 0.
    int depth = 0;
    for (qsizetype at = from; at < head.size(); ++at) {
        if (head[at] == '[')
            ++depth;
        else if (head[at] == ']')
            --depth;
        else if (head[at] == '>' && depth <= 0)
            return at + 1;
    }
    return -1;
}

bool isInsideReference(QByteArrayView value)
{
    return value.startsWith('#') || value.startsWith("data:");
}

} // namespace

QByteArray withoutOutsideReferences(QByteArrayView svg)
{
    QByteArray kept;
    kept.reserve(svg.size());
    // Everything before this position has been dealt with, and the search resumes from it. For
    // href="a.png" the text up to the opening quote is kept, the value dropped, and the position
    // set on the closing quote, which goes out with the next piece: href="".
    qsizetype copied = 0;
    for (qsizetype found = svg.indexOf("href"); found >= 0; found = svg.indexOf("href", copied)) {
        qsizetype at = found + 4;
        while (at < svg.size() && isBlank(svg[at]))
            ++at;
        if (at < svg.size() && svg[at] == '=')
            ++at;
        while (at < svg.size() && isBlank(svg[at]))
            ++at;
        const bool quoted = at < svg.size() && (svg[at] == '"' || svg[at] == '\'');
        const qsizetype end = quoted ? svg.indexOf(svg[at], at + 1) : -1;
        // Without a quoted, closed value the text is kept as it stands. The position still moves
        // past the four letters found, so the loop always advances.
        if (end < 0) {
            kept += svg.sliced(copied, at - copied);
            copied = at;
            continue;
        }
        kept += svg.sliced(copied, at + 1 - copied);
        const QByteArrayView value = svg.sliced(at + 1, end - at - 1);
        if (isInsideReference(value))
            kept += value;
        copied = end;
    }
    kept += svg.sliced(copied);
    return kept;
}

bool hasSignature(QByteArrayView head)
{
    qsizetype at = head.startsWith("\xEF\xBB\xBF") ? 3 : 0;
    // A construct cut off by the end of the head sets the position to -1, which ends the loop with
    // false.
    while (at >= 0 && at < head.size()) {
        const QByteArrayView rest = head.sliced(at);
        if (isBlank(rest[0]))
            ++at;
        else if (rest.startsWith("<?"))
            at = pastEnd(head, at + 2, "?>");
        else if (rest.startsWith("<!--"))
            at = pastEnd(head, at + 4, "-->");
        else if (rest.startsWith("<!DOCTYPE"))
            at = pastDoctype(head, at + 9);
        else
            return rest.size() > 4 && rest.startsWith("<svg") && (isBlank(rest[4]) || rest[4] == '>' || rest[4] == '/');
    }
    return false;
}

FittedPicture render(QByteArrayView file, const QSize &bounds, jpeg::PictureBuffer buffer)
{
    QSvgRenderer renderer(withoutOutsideReferences(file));
    const QSize own = renderer.defaultSize();
    if (!renderer.isValid() || own.isEmpty())
        throw PictureError(PictureFault::Damaged, Invalid);
    // Has to come before the buffer is asked for, and tests the drawing's own size, not the fitted
    // one.
    refuseOversized(own);
    const QSize shown = fittedSize(own, bounds);
    QImage image = buffer(shown, QImage::Format_ARGB32_Premultiplied);
    if (image.isNull())
        throw PictureError(PictureFault::TooLarge, QStringLiteral("图片太大"));
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    renderer.render(&painter, QRectF(QPointF(0, 0), QSizeF(shown)));
    // The painter must let go of the image before it is moved out.
    painter.end();
    return {std::move(image), own};
}

} // namespace runtime::svg
