// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QImage>
#include <QSize>

namespace formats {

// A picture of the size and format a decoder will write, every byte zero. A
// null one where these are unknown or memory runs out. A large one is given
// its pages ahead of the decoder by a thread of its own (see the .cpp).
[[nodiscard]] QImage pictureBuffer(const QSize &size, QImage::Format format);

} // namespace formats
