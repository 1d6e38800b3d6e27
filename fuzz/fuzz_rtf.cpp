// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
// The RTF reader must read any bytes as far as they go, never crash or hang.
#include "text/rtfreader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size)
{
    // A view of the input's own buffer, not a copy: a read past its end is
    // then one that AddressSanitizer sees.
    const QByteArray bytes = QByteArray::fromRawData(reinterpret_cast<const char *>(data), qsizetype(size));
    const QString text = text::rtfToText(bytes);
    (void)text::isRichText(bytes);
    // No visible text can be longer than the characters the input holds.
    if (text.size() > qsizetype(size) * 2 + 16)
        __builtin_trap();
    return 0;
}
