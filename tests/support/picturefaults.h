// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "formats/picture.h"

#include <QSize>
#include <QString>

#include <optional>

namespace testing {

// The fault loading the file ends in, whole (bounds empty) or fitted; nothing
// when it loads. A throw of any other kind is a failure of its own.
inline std::optional<formats::PictureFault> faultLoading(const QString &path, const QSize &bounds)
{
    try {
        if (bounds.isEmpty())
            (void)formats::loadPicture(path);
        else
            (void)formats::loadPictureWithin(path, bounds);
    } catch (const formats::PictureError &error) {
        return error.fault();
    }
    return std::nullopt;
}

} // namespace testing
