// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace formats {

// Reads the numbers of one stretch of memory, every read checked against its
// end: a field that a file's offset or length puts outside the bytes is
// nothing, never a read beyond them.
class BoundedBytes {
public:
    explicit BoundedBytes(QByteArrayView bytes, bool bigEndian = true) : bytes_(bytes), bigEndian_(bigEndian) {}
    [[nodiscard]] qsizetype size() const { return bytes_.size(); }
    [[nodiscard]] QByteArrayView bytes() const { return bytes_; }
    [[nodiscard]] std::optional<std::uint8_t> u8(qsizetype at) const
    {
        if (at < 0 || at >= bytes_.size())
            return std::nullopt;
        return std::uint8_t(bytes_[at]);
    }
    [[nodiscard]] std::optional<std::uint16_t> u16(qsizetype at) const
    {
        const auto a = u8(at), b = u8(at + 1);
        if (!a || !b)
            return std::nullopt;
        return bigEndian_ ? std::uint16_t(*a << 8 | *b) : std::uint16_t(*b << 8 | *a);
    }
    [[nodiscard]] std::optional<std::uint32_t> u32(qsizetype at) const
    {
        const auto high = u16(bigEndian_ ? at : at + 2), low = u16(bigEndian_ ? at + 2 : at);
        if (!high || !low)
            return std::nullopt;
        return std::uint32_t(*high) << 16 | *low;
    }
    [[nodiscard]] std::optional<std::uint64_t> u64(qsizetype at) const
    {
        const auto high = u32(bigEndian_ ? at : at + 4), low = u32(bigEndian_ ? at + 4 : at);
        if (!high || !low)
            return std::nullopt;
        return std::uint64_t(*high) << 32 | *low;
    }
    // An unsigned number of 0, 1, 2, 4 or 8 bytes (0 bytes: the number 0).
    [[nodiscard]] std::optional<std::uint64_t> sized(qsizetype at, int bytes) const
    {
        switch (bytes) {
        case 0:
            return 0;
        case 1:
            return u8(at);
        case 2:
            return u16(at);
        case 4:
            return u32(at);
        case 8:
            return u64(at);
        default:
            return std::nullopt;
        }
    }
    // The bytes from `at` on, `length` of them; empty when they are not all there.
    [[nodiscard]] QByteArrayView view(qsizetype at, qsizetype length) const
    {
        if (at < 0 || length < 0 || at > bytes_.size() || length > bytes_.size() - at)
            return {};
        return bytes_.sliced(at, length);
    }
    [[nodiscard]] bool has(qsizetype at, qsizetype length) const
    {
        return at >= 0 && length >= 0 && at <= bytes_.size() && length <= bytes_.size() - at;
    }

private:
    QByteArrayView bytes_;
    bool bigEndian_;
};

} // namespace formats
