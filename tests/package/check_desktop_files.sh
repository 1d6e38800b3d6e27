#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# The desktop entry passes desktop-file-validate and the AppStream metainfo
# passes appstreamcli validate --pedantic --no-net, each reporting nothing at
# all (hints and pedantic remarks included). The entry takes a file (%f) and
# names the types the program opens; no address in either file is a
# placeholder under a reserved name that resolves nowhere.
# Usage: check_desktop_files.sh <desktop entry> <metainfo file>
# Exits 77 (skipped) when a validator is missing, a failure instead under the
# test command (VESKARIN_REQUIRE_INSTALLED set).
set -uo pipefail

desktop=$1
metainfo=$2
for tool in desktop-file-validate appstreamcli; do
    if ! command -v "$tool" >/dev/null 2>&1; then
        why="$tool not found (desktop-file-validate comes with desktop-file-utils, appstreamcli with appstream)"
        if [ -n "${VESKARIN_REQUIRE_INSTALLED:-}" ]; then
            echo "FAIL: $why, which scripts/install-deps.sh installs"
            exit 1
        fi
        echo "SKIP   : $why"
        exit 77
    fi
done

failures=0
fail() {
    echo "FAIL: $*"
    failures=$((failures + 1))
}

report=$(desktop-file-validate "$desktop" 2>&1)
status=$?
if [ $status -ne 0 ] || [ -n "$report" ]; then
    fail "desktop-file-validate $desktop:"$'\n'"$report"
fi
grep -qx 'Exec=veskarin %f' "$desktop" || fail "the desktop entry's Exec does not take one file (Exec=veskarin %f)"
mimetypes=$(sed -n 's/^MimeType=//p' "$desktop")
for type in image/jpeg image/png image/heif image/avif image/jxl image/svg+xml image/x-adobe-dng image/x-canon-cr2 \
    image/x-canon-cr3 image/x-nikon-nef image/x-sony-arw image/x-olympus-orf image/x-panasonic-rw2 image/x-fuji-raf \
    text/plain inode/directory; do
    grep -q "\(^\|;\)$type;" <<<"$mimetypes" || fail "the desktop entry's MimeType lacks $type"
done

report=$(appstreamcli validate --pedantic --no-net "$metainfo" 2>&1)
status=$?
if [ $status -ne 0 ] || grep -Eq '^[IPWE]: ' <<<"$report"; then
    fail "appstreamcli validate --pedantic --no-net $metainfo:"$'\n'"$report"
fi
grep -q '<summary xml:lang="zh_CN">' "$metainfo" || fail "the metainfo has no Chinese summary"
grep -q '<summary>' "$metainfo" || fail "the metainfo has no English summary"
placeholders=$(grep -EHn '[@./](example|invalid|test|localhost)([/>:" ]|$)|\.(example|invalid|test)\b' "$desktop" "$metainfo")
[ -z "$placeholders" ] || fail "an address under a reserved name:"$'\n'"$placeholders"

[ $failures -eq 0 ] || exit 1
echo "desktop entry and metainfo valid"
