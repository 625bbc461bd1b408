#!/usr/bin/env bash
# Builds everything and runs every test: formatting, the full test suite, the unit tests again under
# AddressSanitizer and UndefinedBehaviorSanitizer, and a short fuzzing run.
set -euo pipefail
cd "$(dirname "$0")"
source tools/deps.sh
coinkeep_install_packages

echo "== formatting"
tools/check_format.sh

jobs="$(nproc)"
echo "== build and test"
cmake --preset default
cmake --build --preset default -j "$jobs"
ctest --preset default -j "$jobs"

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
