#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Renders every manual page under a folder as man does for a terminal of 80
# columns, in UTF-8, and fails on any warning groff gives, on a page man
# cannot render, and on a folder that holds no page at all.
# Exits 77 (skipped) when man is missing, a failure under the test command.
set -euo pipefail
folder=$1
if ! command -v man >/dev/null 2>&1; then
    if [ -n "${VESKARIN_REQUIRE_INSTALLED:-}" ]; then
        echo "FAIL: man not found (man-db), which scripts/install-deps.sh installs"
        exit 1
    fi
    echo "SKIP   : man not found (it comes with man-db)"
    exit 77
fi
failures=0
pages=0
while IFS= read -r -d '' page; do
    pages=$((pages + 1))
    if ! warnings=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings=all -E UTF-8 -l "$page" 2>&1 >/dev/null); then
        echo "FAIL: man could not render $page:"$'\n'"$warnings"
        failures=$((failures + 1))
        continue
    fi
    rendered=$(LC_ALL=C.UTF-8 MANWIDTH=80 man -E UTF-8 -l "$page" 2>/dev/null | wc -l)
    if [ -n "$warnings" ]; then
        echo "FAIL: $page:"$'\n'"$warnings"
        failures=$((failures + 1))
    elif [ "$rendered" -lt 20 ]; then
        echo "FAIL: $page renders to only $rendered lines"
        failures=$((failures + 1))
    else
        echo "$page: $rendered lines, no warnings"
    fi
done < <(find "$folder" -type f -name '*.1' -print0)
if [ "$pages" -eq 0 ]; then
    echo "FAIL: no manual page (*.1) under $folder"
    exit 1
fi
exit $((failures > 0))
