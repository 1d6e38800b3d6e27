#!/usr/bin/env bash
# Remakes docs/screenshot.png under Xvfb. Usage: scripts/screenshot.sh [veskarin binary]
set -euo pipefail
here=$(cd "$(dirname "$0")/.." && pwd)
binary=${1:-$here/build-test/src/veskarin}
exec "$here/scripts/e2e-session.sh" /usr/bin/python3 "$here/scripts/screenshot.py" "$binary" "$here/docs/screenshot.png"
