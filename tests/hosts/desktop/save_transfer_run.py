#!/usr/bin/env python3
"""Moves a save between two data directories with coinkeep --export-save and --import-save, and checks
that the import refuses damaged, foreign and out-of-range files without touching the current save.

usage: save_transfer_run.py BINARY ASSETS FIXTURE WORK
"""
import fcntl
import os
import shutil
import subprocess
import sys

ENV = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")


def run(*args):
    return subprocess.run(list(args), capture_output=True, text=True, env=ENV, timeout=120)


def main():
    binary, assets, fixture, work = sys.argv[1:5]
    shutil.rmtree(work, ignore_errors=True)
    first, second = os.path.join(work, "first"), os.path.join(work, "second")
    os.makedirs(first)
    shutil.copyfile(fixture, os.path.join(first, "data.plist"))
    exported = os.path.join(work, "moved.plist")
    failures = []

    done = run(binary, "--data-dir", first, "--export-save", exported)
    if done.returncode != 0 or not os.path.exists(exported):
        failures.append(f"export failed ({done.returncode}): {done.stderr}")
    done = run(binary, "--data-dir", second, "--import-save", exported, "--now", "1767225600")
    if done.returncode != 0 or "1,000 coins" not in done.stdout or "castle level 0" not in done.stdout:
        failures.append(f"import failed ({done.returncode}): {done.stdout} {done.stderr}")

    # Both directories now play the same: the same script prints the same state.
    script = os.path.join(work, "dump.txt")
    with open(script, "w") as f:
        f.write("wait 1\ndump\n")
    dumps = []
    for directory in (first, second):
        played = run(binary, "--headless", "--data-dir", directory, "--assets", assets, "--script", script,
                     "--now", "1767225700", "--seed", "1", "--promo-url", "none")
        dumps.append([line for line in played.stdout.splitlines() if line.startswith("{")])
    if not dumps[0] or dumps[0] != dumps[1]:
        failures.append(f"the imported save plays differently:\n{dumps[0]}\n{dumps[1]}")

    with open(os.path.join(second, "data.plist"), "rb") as f:
        current = f.read()
    backups = sorted(os.listdir(os.path.join(second, "backups")))
    with open(exported, encoding="utf-8") as f:
        good = f.read()
    at = good.index("<key>_castleLv</key>")
    value_start = good.index("<integer>", at)
    value_end = good.index("</integer>", value_start) + len("</integer>")
    cases = {
        "truncated": good[: len(good) // 2],
        "another program's": '<?xml version="1.0"?><plist version="1.0"><dict><key>Volume</key>'
                             "<integer>3</integer></dict></plist>",
        "out of range": good[:value_start] + "<integer>12</integer>" + good[value_end:],
        "not a property list": "\x89PNG\r\n",
    }
    for what, text in cases.items():
        candidate = os.path.join(work, "candidate.plist")
        with open(candidate, "w", encoding="utf-8") as f:
            f.write(text)
        done = run(binary, "--data-dir", second, "--import-save", candidate)
        lines = done.stderr.strip().splitlines()
        if done.returncode == 0:
            failures.append(f"{what}: the import was taken")
        if len(lines) != 1 or not lines[0].startswith("coinkeep: cannot import the save:"):
            failures.append(f"{what}: expected one line of reason, got {done.stderr!r}")
        with open(os.path.join(second, "data.plist"), "rb") as f:
            if f.read() != current:
                failures.append(f"{what}: the current save changed")
        if sorted(os.listdir(os.path.join(second, "backups"))) != backups:
            failures.append(f"{what}: the backups changed")

    # A game holding the data directory keeps its save: the import waits for it to end.
    with open(os.path.join(second, "coinkeep.lock"), "w") as held:
        fcntl.flock(held, fcntl.LOCK_EX)
        done = run(binary, "--data-dir", second, "--import-save", exported)
    if done.returncode != 75:
        failures.append(f"an import into a data directory in use ended with {done.returncode}: {done.stderr}")
    with open(os.path.join(second, "data.plist"), "rb") as f:
        if f.read() != current:
            failures.append("an import into a data directory in use changed the save")

    done = run(binary, "--data-dir", os.path.join(work, "empty"), "--export-save", os.path.join(work, "none"))
    if done.returncode == 0 or os.path.exists(os.path.join(work, "none")):
        failures.append("exporting a missing save succeeded")

    if failures:
        print("\n".join(failures))
        return 1
    print(f"save export and import: {len(cases)} refusals checked")
    return 0


if __name__ == "__main__":
    sys.exit(main())
