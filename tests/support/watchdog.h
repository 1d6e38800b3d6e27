// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Limits against a hang. A test asserts what the program did, never how long
// it took (speed is measured in bench/); a watchdog only ends a wait that
// would otherwise last until ctest's own timeout, so that the failure names
// what hung. Its limit is far above any honest run and grows under the
// sanitizers, which make everything several times slower.

namespace testing {

#if defined(__SANITIZE_ADDRESS__)
constexpr bool UnderAddressSanitizer = true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
constexpr bool UnderAddressSanitizer = true;
#else
constexpr bool UnderAddressSanitizer = false;
#endif
#else
constexpr bool UnderAddressSanitizer = false;
#endif

// A limit of `milliseconds` in an ordinary build.
[[nodiscard]] constexpr int hangLimitMs(int milliseconds)
{
    return UnderAddressSanitizer ? milliseconds * 5 : milliseconds;
}

} // namespace testing
