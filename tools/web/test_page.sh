#!/usr/bin/env bash
# Builds the browser page, runs the browser build's own test program under Node.js and the page's
# tests in Debian's headless Chromium:
#   tools/web/test_page.sh
# The page's assets come from the desktop build's asset tree (build/assets) when there is one, so the
# asset tools do not run twice; the desktop program there draws the pictures the page must match.
set -euo pipefail
cd "$(dirname "$0")/../.."
jobs="${COINKEEP_JOBS:-$(nproc)}"
extra=()
if [ -f build/assets/fonts/logotypegothic.ttf ]; then
    extra+=(-DCOINKEEP_WEB_ASSET_DIR="$PWD/build/assets")
fi
cmake --preset web "${extra[@]}"
cmake --build --preset web -j "$jobs"
ctest --test-dir build-web --output-on-failure
cd tests/web
npm ci --no-audit --no-fund --loglevel=error
COINKEEP_WEB_PAGE="$PWD/../../build-web/page" node --test --test-concurrency=1 browser.test.mjs
