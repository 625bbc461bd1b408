#!/usr/bin/env bash
# Checks that the asset build is reproducible: configures two fresh builds in two folders of WORK_DIR
# (a temporary folder by default), builds the asset tree in each, one after the other, and compares
# the trees file by file. Prints every file that differs or exists in one tree only, and exits 1 when
# there is any.
#
#     tools/check_reproducible.sh [WORK_DIR]
#
# JOBS (default: the number of processors) sets the build's parallel jobs; the C++ tools the assets
# need (the sheet packer, the JPEG writer) are built in each folder too.
set -euo pipefail
source_dir="$(cd "$(dirname "$0")/.." && pwd)"
work="${1:-}"
if [ -z "$work" ]; then
    work="$(mktemp -d "${TMPDIR:-/tmp}/coinkeep-reproducible.XXXXXX")"
fi
mkdir -p "$work"
work="$(cd "$work" && pwd)"
jobs="${JOBS:-$(nproc)}"

for side in first second; do
    rm -rf "${work:?}/$side"
    echo "== building the assets in $work/$side"
    cmake -S "$source_dir" -B "$work/$side" -G Ninja -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING=OFF \
        >"$work/$side.log" 2>&1 || { cat "$work/$side.log"; exit 1; }
    cmake --build "$work/$side" -j "$jobs" --target coinkeep_assets >>"$work/$side.log" 2>&1 ||
        { tail -50 "$work/$side.log"; exit 1; }
done

sums() {
    (cd "$1" && find . -type f -print0 | LC_ALL=C sort -z | xargs -0 sha256sum)
}
sums "$work/first/assets" >"$work/first.sha256"
sums "$work/second/assets" >"$work/second.sha256"
count="$(wc -l <"$work/first.sha256")"
if ! differences="$(diff "$work/first.sha256" "$work/second.sha256")"; then
    echo "The two asset builds differ:"
    echo "$differences" | sed -n 's/^[<>] [0-9a-f]*  \.\///p' | LC_ALL=C sort -u
    exit 1
fi
echo "The two asset builds are byte-identical: $count files ($work/first/assets, $work/second/assets)"
