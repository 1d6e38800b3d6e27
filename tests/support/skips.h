// SPDX-FileCopyrightText: 2026 The Veskarin developers
// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Skipping a test. The test command (scripts/test.sh) sets
// VESKARIN_REQUIRE_INSTALLED: there a skip whose cause its install script
// removes (a missing tool or package) is a failure, so that a run on a
// half-prepared machine cannot pass for a whole one. A skip for what the
// machine is (no superuser, a kernel that refuses) stays a plain QSKIP, which
// the test command lists with its reason.

#include <QTest>

namespace testing {

[[nodiscard]] inline bool installedIsRequired()
{
    return qEnvironmentVariableIsSet("VESKARIN_REQUIRE_INSTALLED");
}

} // namespace testing

// For a skip whose cause scripts/install-deps.sh provides.
#define SKIP_UNLESS_INSTALLED_IS_REQUIRED(reason)                                                                      \
    do {                                                                                                               \
        if (testing::installedIsRequired())                                                                            \
            QFAIL(qPrintable(QStringLiteral("%1, which scripts/install-deps.sh provides").arg(reason)));               \
        QSKIP(qPrintable(reason));                                                                                     \
    } while (false)
