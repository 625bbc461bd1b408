#!/usr/bin/env bash
# Builds the fuzz targets with libFuzzer and the sanitizers (the "fuzz" preset, into build-fuzz/) and
# runs each for a bounded time from its small corpus: the property-list reader (tests/fuzz/corpus),
# the promotion answer (tests/fuzz/corpus_promotion) and notifications.json
# (tests/fuzz/corpus_notifications). FUZZ_SECONDS changes the time of each.
set -euo pipefail
cd "$(dirname "$0")/.."
cmake --preset fuzz >/dev/null
cmake --build --preset fuzz -j "${FUZZ_JOBS:-6}"
out=build-fuzz
seconds="${FUZZ_SECONDS:-5}"
for target in plist promotion notifications; do
    case "$target" in
        plist) seeds=tests/fuzz/corpus ;;
        *) seeds="tests/fuzz/corpus_$target" ;;
    esac
    corpus="$out/corpus/$target"
    mkdir -p "$corpus"
    cp "$seeds"/* "$corpus/"
    echo "== fuzzing $target for ${seconds} s"
    log="$out/$target.log"
    if ! "$out/tests/fuzz/${target}_fuzz" -max_total_time="$seconds" -max_len=65536 -timeout=10 \
        -rss_limit_mb=2048 -artifact_prefix="$out/${target}-" "$corpus" >"$log" 2>&1; then
        tail -n 40 "$log" >&2
        echo "fuzzing $target failed; the whole log is $log, the input $out/${target}-*" >&2
        exit 1
    fi
    tail -n 1 "$log"
done
