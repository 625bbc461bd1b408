#!/usr/bin/env bash
# Runs every test program of a build in shuffled order, three times over, with three seeds: a test that
# passes only after (or before) another fails here. ctest runs each test in a process of its own and
# cannot see that. The Java VM tests are shuffled but not repeated: a process can create one VM only.
# Usage: tools/shuffled_tests.sh [BUILD_DIR] (default: build)
set -euo pipefail
cd "$(dirname "$0")/.."
build="${1:-build}"
seeds=(1 2026 90210)
jobs="${COINKEEP_SHUFFLE_JOBS:-$(nproc)}"
logs="$(mktemp -d "${TMPDIR:-/tmp}/coinkeep-shuffled-XXXXXX")"
trap 'rm -rf "$logs"' EXIT

mapfile -t programs < <(find "$build/tests" -name '*_tests' -type f -executable | sort)
if [ "${#programs[@]}" -eq 0 ]; then
    echo "no test programs under $build/tests" >&2
    exit 1
fi

runs=()
for program in "${programs[@]}"; do
    for seed in "${seeds[@]}"; do
        runs+=("$program $seed")
    done
done

run_one() {
    local program="$1" seed="$2" logs="$3"
    local name repeat log
    name="$(basename "$program")"
    repeat=3
    if [ "$name" = android_tests ]; then
        repeat=1
    fi
    log="$logs/$name.$seed.log"
    # From the program's own folder, as ctest runs it; a run that hangs fails after ten minutes.
    if (cd "$(dirname "$program")" && SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy timeout 600 \
        "./$name" --gtest_shuffle --gtest_repeat="$repeat" --gtest_random_seed="$seed" \
        --gtest_brief=1) >"$log" 2>&1; then
        rm -f "$log"
    else
        echo "FAILED: $name --gtest_shuffle --gtest_repeat=$repeat --gtest_random_seed=$seed"
    fi
}
export -f run_one

printf '%s\n' "${runs[@]}" | xargs -P "$jobs" -L 1 bash -c 'run_one $0 $1 '"$logs"

failed=0
for log in "$logs"/*.log; do
    [ -e "$log" ] || continue
    failed=1
    echo "== $(basename "$log" .log)"
    grep -E '^\[  FAILED  \]|Failure$' "$log" | sort -u || tail -n 40 "$log"
done
if [ "$failed" -ne 0 ]; then
    exit 1
fi
echo "all ${#programs[@]} test programs pass shuffled, with seeds ${seeds[*]}"
