// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>
#include <QSize>

#include <optional>

namespace formats::heif {

// What decoding a HEIF file's primary picture costs, read from the file's
// own boxes rather than from the size its 'ispe' box declares: a picture
// made of others (a grid of tiles, an overlay, an identity of another, each
// with the pictures that give it transparency) is as large as its canvas or
// the layout of its tiles, whichever is larger, and costs the pixels of every
// picture decoded for it.
struct Composition {
    QSize canvas;
    qint64 decodedPixels = 0;
    // Boxes that declare more than any picture needs (more stretches of data
    // for one item than libheif takes), not read further: a damaged file.
    bool damaged = false;
};

// Nothing for a primary picture that is coded by itself (its 'ispe' is what
// the decoder allocates) or for boxes too damaged to tell, which the decoder
// then refuses by itself.
[[nodiscard]] std::optional<Composition> primaryComposition(QByteArrayView file);

} // namespace formats::heif
