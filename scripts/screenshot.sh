#!/usr/bin/env bash
# SPDX-FileCopyrightText: 2026 The Veskarin developers
# SPDX-License-Identifier: GPL-3.0-or-later
# Remakes the pictures in docs/ (screenshot.png, heic-photo.png, text-viewer.png,
# picture-settings.png, interval-settings.png, clipboard-viewer.png, help-window.png) under Xvfb.
# Usage: scripts/screenshot.sh [veskarin binary] [output folder, default docs/]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build-test/src/veskarin}
output=${2:-$here/docs}
exec "$here/scripts/e2e-session.sh" /usr/bin/python3 "$here/scripts/screenshot.py" "$binary" "$output"
