#!/bin/bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
#
# Every source file of the program, its tests, benchmarks, fuzzers and scripts
# names its copyright holder and licence in its first lines (after a #! line).
# Usage: check_licence_headers.sh SOURCE_DIR
set -u
src=${1:?source folder}
cd "$src" || exit 1
if git rev-parse --is-inside-work-tree >/dev/null 2>&1; then
    mapfile -t files < <(git ls-files --cached --others --exclude-standard)
else
    mapfile -t files < <(find . -path ./build\* -prune -o -type f -print | sed 's|^\./||')
fi
missing=0
checked=0
for f in "${files[@]}"; do
    case "$f" in
        *.cpp|*.h|*.py|*.sh|*.cmake|*CMakeLists.txt|.ci/run|data/man/*.1|data/man/*/*.1) ;;
        *) continue ;;
    esac
    [ -f "$f" ] || continue
    checked=$((checked + 1))
    head=$(head -n 4 "$f")
    if ! grep -q 'SPDX-FileCopyrightText: 2026 The Veskarin developers' <<<"$head" ||
        ! grep -q 'SPDX-License-Identifier: GPL-3.0-or-later' <<<"$head"; then
        echo "no licence header: $f"
        missing=$((missing + 1))
    fi
done
if [ "$checked" -eq 0 ]; then
    echo "no source files found under $src"
    exit 1
fi
if [ "$missing" -ne 0 ]; then
    echo "$missing of $checked source files lack the two SPDX lines"
    exit 1
fi
echo "all $checked source files carry the licence header"
