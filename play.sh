#!/usr/bin/env bash
# Builds the game and plays it: in a window where there is a display, otherwise a headless demo run
# whose screenshots land in build/play-shots/.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
coinkeep_install_packages COINKEEP_PLAY_PACKAGES
# The tests and benchmarks are configured only where their libraries are installed (./test.sh adds
# them), so that playing needs none of them.
test_libraries=(libgtest-dev libgmock-dev libbenchmark-dev)
testing=OFF
if coinkeep_packages_installed test_libraries; then
    testing=ON
fi
cmake --preset default -DBUILD_TESTING="$testing"
cmake --build --preset default -j "$(nproc)" --target coinkeep coinkeep_assets
if [ -n "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ]; then
    exec build/hosts/desktop/coinkeep --assets build/assets "$@"
fi
# The demo plays a new player's start, so it begins from an empty data directory every time.
rm -rf build/play-data
mkdir -p build/play-shots build/play-data
echo "No display: running the headless demo; screenshots go to build/play-shots/"
exec build/hosts/desktop/coinkeep --headless --assets build/assets --data-dir build/play-data \
    --screenshot-dir build/play-shots --script tools/demo.txt "$@"
