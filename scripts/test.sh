#!/usr/bin/env bash
# Builds everything, the tests included, and runs every test through CTest.
set -euo pipefail
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
source "$root/scripts/setup.sh"
halvorek_install_missing

build="${HALVOREK_TEST_BUILD_DIR:-$root/build-tests}"
# The update check of the many instances the tests create asks a closed
# loopback port, so it fails at once and never leaves the machine.
cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=Release \
      -DHALVOREK_UPDATE_HOST=127.0.0.1:9 "$@"
cmake --build "$build" --parallel "$(halvorek_jobs)"
cd "$build"
# The editor tests open real windows: give them a virtual X display.
xvfb-run -a -s "-screen 0 1280x1024x24" \
    ctest --output-on-failure --parallel "$(halvorek_jobs)" --timeout 600
