// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace app {

// How a clicked file is opened, chosen by its extension alone.
enum class OpenAs { Text, Help, Program, Picture };

// Files longer than this many bytes are large: the user is asked first.
constexpr std::int64_t LargeFileLimit = 2000000;

// "name  共有 512个字节": the name, two blanks, 共有, the length with its blank, 个字节.
[[nodiscard]] QString fileStatus(const QString &name, std::int64_t length);
// Everything after the last "." of the whole path, upper-cased; "" without a dot.
[[nodiscard]] QString extensionOf(const QString &path);
[[nodiscard]] OpenAs openAs(const QString &extension);
[[nodiscard]] constexpr bool isLarge(std::int64_t length)
{
    return length > LargeFileLimit;
}

} // namespace app
