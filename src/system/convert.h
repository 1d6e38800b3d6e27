// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

#include <cstdint>

namespace sys {

// Text to number: the leading decimal number of the text (blanks skipped,
// an optional sign, digits, a fraction and an exponent), 0 when there is none.
[[nodiscard]] double val(const QString &text);

// Nearest whole number, halves to the even one; out of range throws Error.
[[nodiscard]] std::int16_t toInt16(double value);
[[nodiscard]] std::int32_t toInt32(double value);

// Number to text with a blank before a number that is not negative.
[[nodiscard]] QString str(std::int64_t value);
[[nodiscard]] QString str(double value);

} // namespace sys
