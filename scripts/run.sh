#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Builds the program (Release) and starts it in the current directory.
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
"$here/scripts/install-deps.sh" --runtime-only
cmake -S "$here" -B "$here/build-release" -DCMAKE_BUILD_TYPE=Release -DVESKARIN_TESTS=OFF >/dev/null
cmake --build "$here/build-release" -j"$(nproc)"
exec "$here/build-release/src/veskarin" "$@"
