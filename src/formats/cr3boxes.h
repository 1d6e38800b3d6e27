// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

namespace formats::raw {

// Whether every box of a Canon CR3 file that LibRaw walks, at the top and in
// the boxes it looks into, is at least as long as its own header. LibRaw
// 0.20 steps from one box to the next by the box's length as it is written:
// a length of 0 in the extended field holds it on one box for ever, a
// length of 2 creeps through the file two bytes at a time. Boxes are read
// as LibRaw reads them (the same containers, at the same offsets into them),
// the uncertain ones as containers too.
[[nodiscard]] bool cr3BoxesWalkable(QByteArrayView file);

} // namespace formats::raw
