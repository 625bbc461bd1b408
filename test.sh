#!/usr/bin/env bash
# Builds everything and runs every test: formatting, the licences (reuse lint), the full test suite
# (with the checks of the metainfo, the desktop entry and the manual page), each test program again in
# shuffled order, the browser page in headless Chromium, the unit tests again under AddressSanitizer
# and UndefinedBehaviorSanitizer, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
coinkeep_install_packages COINKEEP_PLAY_PACKAGES COINKEEP_TEST_PACKAGES COINKEEP_WEB_PACKAGES

echo "== formatting"
tools/check_format.sh

# The metainfo, the desktop entry and the manual page are checked by the tests labelled "dist".
echo "== licences"
if ! reuse_report="$(reuse lint)"; then
    echo "$reuse_report"
    exit 1
fi

jobs="$(nproc)"
echo "== build and test"
cmake --preset default -DBUILD_TESTING=ON
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

echo "== test programs in shuffled order"
COINKEEP_SHUFFLE_JOBS="$jobs" tools/shuffled_tests.sh build

echo "== the browser page in headless Chromium"
tools/web/test_page.sh

echo "== unit tests under ASan and UBSan"
cmake --preset asan
cmake --build --preset asan -j "$jobs"
ctest --preset asan -j "$jobs"

if [ -x tools/fuzz.sh ]; then
    echo "== fuzzing"
    tools/fuzz.sh
fi
echo "== all tests passed"
