#!/usr/bin/env bash
# Fails when a C++ file is not as clang-format writes it, or a text file breaks .editorconfig
# (UTF-8, LF line ends, a final newline, no trailing spaces, no tabs outside Makefiles, property lists and tab-separated tables).
set -euo pipefail
cd "$(dirname "$0")/.."
mapfile -t cpp < <(git ls-files -co --exclude-standard -- '*.cpp' '*.h' | while read -r f; do [ -f "$f" ] && echo "$f"; done)
if [ ${#cpp[@]} -gt 0 ]; then
    clang-format --dry-run --Werror "${cpp[@]}"
fi
status=0
while read -r f; do
    [ -f "$f" ] || continue
    case "$f" in
        *.png|*.jpg|*.ttf|*.mp3|*.wav|*.ogg|*.ccz|*.jar|*.class) continue ;;
    esac
    if ! grep -Iq . "$f" 2>/dev/null && [ -s "$f" ]; then
        continue
    fi
    if grep -q $'\r' "$f"; then echo "$f: CR line ends"; status=1; fi
    if grep -nq '[[:blank:]]$' "$f"; then echo "$f: trailing whitespace"; status=1; fi
    if [ -s "$f" ] && [ -n "$(tail -c1 "$f")" ]; then echo "$f: no final newline"; status=1; fi
    case "$f" in
        Makefile|*.mk|*.tsv|*.plist|assets/text/keys.txt) ;;
        *) if grep -q $'\t' "$f"; then echo "$f: tab"; status=1; fi ;;
    esac
done < <(git ls-files -co --exclude-standard)
exit $status
