// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Pictures in the formats their own libraries decode, made at test time:
// HEIC, AVIF and JPEG XL by those formats' own encoding libraries,
// SVG drawings and camera RAW files (DNG, CR2) byte by byte.

#include <QByteArray>
#include <QImage>
#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace testing {

// A picture in four coloured quarters (red, green / blue, white), so that a
// turn or a mirror shows in where each colour lands.
[[nodiscard]] QImage quarteredPicture(int width, int height);

// The picture encoded by the formats' own libraries (libheif with x265 or
// aom, libjxl), stored with an EXIF-style orientation (1 to 8): `image` is
// the picture as stored, which the orientation stands upright. Empty when the
// encoder fails. A JPEG XL of several frames repeats the picture, each
// frame darker; with `sixteenBits` its samples are 16 bits wide.
[[nodiscard]] QByteArray heicOf(const QImage &image, int orientation = 1);
// Several pictures in one HEIC file, as a camera's burst or sequence keeps
// them, in order: the first is the file's primary picture.
[[nodiscard]] QByteArray heicOf(const QList<QImage> &images);
[[nodiscard]] QByteArray avifOf(const QImage &image, int orientation = 1);
[[nodiscard]] QByteArray jxlOf(const QImage &image, int orientation = 1, int frames = 1, bool sixteenBits = false);

// A HEIF file with its image's declared size (its 'ispe' box) rewritten.
[[nodiscard]] QByteArray heifDeclaring(QByteArray heif, const QSize &declared);
// A HEIC grid of `columns` x `rows` copies of one tile, a HEIC file of one
// picture of `tileSize`, whose canvas is the tiles' layout while its 'ispe'
// box declares `declared`.
[[nodiscard]] QByteArray heicGrid(const QByteArray &tile, const QSize &tileSize, int columns, int rows,
                                  const QSize &declared);
// A HEIC grid as a phone writes one: the picture cut into tiles of
// `tileSide` x `tileSide` pixels, each coded as a picture of its own (the
// last column and row reaching past its edges, cut by the grid's canvas).
// Empty when the encoder fails or there are over 100 tiles.
[[nodiscard]] QByteArray heicTiled(const QImage &picture, int tileSide);
// A bare JPEG XL codestream whose header declares `declared` and holds no frame.
[[nodiscard]] QByteArray jxlHeaderDeclaring(const QSize &declared);

// An SVG drawing of the four quarters with the given attributes on its root.
[[nodiscard]] QByteArray svgDrawing(const QString &rootAttributes);

// A DNG file: a small raw sensor image, and, when `preview` is not empty,
// that JPEG as its embedded preview; `orientation` is the TIFF orientation
// (1 to 8) the camera recorded. A sensor over a megapixel declares its size
// and holds no data.
[[nodiscard]] QByteArray dngFile(const QByteArray &preview, const QSize &previewSize, int orientation,
                                 const QSize &sensor = QSize(64, 48));

// A Canon CR2 file of a camera LibRaw knows (an EOS 5D Mark II): that JPEG
// as its preview, `orientation` (1 to 8) as the camera recorded it, and the
// start of a small lossless-JPEG sensor image that holds no data.
[[nodiscard]] QByteArray cr2File(const QByteArray &preview, const QSize &previewSize, int orientation);

// A grey TIFF picture as a scanner writes one: `bits` (8 or 16) a sample,
// a ramp from black at the left to white at the right, and, when `make` is
// not empty, the maker's name in its Make tag.
[[nodiscard]] QByteArray greyTiff(const QSize &size, int bits, const QByteArray &make);

// An ISO base media box (as HEIF and CR3 files are made of): its length,
// header included, and type, then its content; a number as such a file
// writes it, big-endian.
[[nodiscard]] QByteArray box(const char *type, const QByteArray &content);
[[nodiscard]] QByteArray be32(quint32 value);

// The bytes compressed as gzip does (an .svgz drawing is an SVG so
// compressed), or as a zlib stream (a PNG's compressed text).
[[nodiscard]] QByteArray gzipped(const QByteArray &bytes);
[[nodiscard]] QByteArray zlibCompressed(const QByteArray &bytes);

// A JPEG XL animation whose first frame is `first`, followed by `layers`
// layers of 1 x 1 pixel, none of which lasts any time: the picture shown is
// all of them composed.
[[nodiscard]] QByteArray jxlWithLayers(const QImage &first, int layers);

// The bytes with noise over `length` of them from `from` on (up to the end).
[[nodiscard]] QByteArray scrambled(QByteArray bytes, qsizetype from, qsizetype length);

// The colour at the centre of each quarter of a picture, as "RG/BW" letters
// (R red, G green, B blue, W white, ? anything else): where the corners went.
[[nodiscard]] QString quarterColours(const QImage &image);

} // namespace testing
