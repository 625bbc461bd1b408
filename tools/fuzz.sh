#!/usr/bin/env bash
# Builds the property-list reader's fuzz target with libFuzzer and the sanitizers into build-fuzz/ and
# runs it for a bounded time from the small corpus in tests/fuzz/corpus. FUZZ_SECONDS changes the time.
set -euo pipefail
cd "$(dirname "$0")/.."
out=build-fuzz
mkdir -p "$out/corpus"
clang++ -std=c++20 -O1 -g -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -Isrc $(pkg-config --cflags pugixml) \
    tests/fuzz/plist_fuzz.cpp src/engine/platform/plist.cpp \
    $(pkg-config --libs pugixml) -o "$out/plist_fuzz"
cp tests/fuzz/corpus/* "$out/corpus/"
"$out/plist_fuzz" -max_total_time="${FUZZ_SECONDS:-30}" -max_len=4096 -timeout=10 -rss_limit_mb=2048 \
    -artifact_prefix="$out/" "$out/corpus"
