// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#include "suite.h"

namespace bench {

// Holds the fixed tables of picture and text sizes, each built on its first call and handed out by
// reference from then on. They run from small to large, and that order matters: a quick run takes
// the first two entries, leaving out 24 MP, 64 MP and 100 MB.
const std::vector<PictureSize> &jpegSizes()
{
    static const std::vector<PictureSize> sizes{{1800, 1200, QStringLiteral("2 MP")},
                                                {4200, 2800, QStringLiteral("12 MP")},
                                                {6000, 4000, QStringLiteral("24 MP")}};
    return sizes;
}

const std::vector<PictureSize> &pngSizes()
{
    static const std::vector<PictureSize> sizes{{2000, 2000, QStringLiteral("4 MP")},
                                                {4000, 3000, QStringLiteral("12 MP")},
                                                {8000, 8000, QStringLiteral("64 MP")}};
    return sizes;
}

const std::vector<TextSize> &textSizes()
{
    // Decimal units: 1 MB here is 1000000 bytes, not 1048576.
    static const std::vector<TextSize> sizes{
        {1000000, QStringLiteral("1 MB")}, {10000000, QStringLiteral("10 MB")}, {100000000, QStringLiteral("100 MB")}};
    return sizes;
}

} // namespace bench
