// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/picture.h"

#include <QSize>
#include <QString>

#include <memory>

namespace picture {

struct HeadStartSlot;

// The picture a start names, decoded on a picture worker while the windows
// are still being built, so that its first paint waits for the longer of the
// two rather than for both one after the other. The first decode asked of
// decoder() takes it: the same file, unchanged since (its identity), at the
// same bounds, gets this picture (or this failure), waiting for it on the
// worker that asks; any other request is decoded afresh, and the head start
// is gone either way.
class PictureHeadStart {
public:
    PictureHeadStart(formats::PictureDecoder decode, const QString &path, const QSize &bounds);

    // Decodes as `decode` does, the first request served as above.
    [[nodiscard]] formats::PictureDecoder decoder() const;
    // No decode is going to ask for it: the picture goes (once decoded).
    void drop();

private:
    formats::PictureDecoder decode_;
    std::shared_ptr<HeadStartSlot> slot_;
};

} // namespace picture
