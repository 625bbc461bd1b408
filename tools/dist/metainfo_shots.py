#!/usr/bin/env python3
"""Takes the screenshots of the AppStream metainfo with the desktop host, headless, on the saves of
the scripted runs: the castle screen of a player with every area open, the shop, the records screen
and a story chapter in traditional Chinese. Writes OUT/NAME.png, the names the metainfo lists.

    tools/dist/metainfo_shots.py --binary build/hosts/desktop/coinkeep --assets build/assets \\
        --out data/screenshots
"""

import argparse
import os
import shutil
import subprocess
import sys
import tempfile

ROOT = os.path.dirname(os.path.dirname(os.path.dirname(os.path.abspath(__file__))))
FIXTURES = os.path.join(ROOT, "tests", "scripts", "fixtures")
NOW = "1767225600"  # 2026-01-01 00:00:00 UTC, the time of the fixtures

# Each shot: its name, the save it starts from, the language of the run and the script up to the shot.
# Coordinates are design units from the bottom left, as in the scripted runs.
SHOTS = [
    ("castle", "rich_ja.plist", "ja", ["wait 9"]),
    ("shop", "rich_ja.plist", "ja", ["wait 9", "tap 245 128", "wait 1.5"]),
    ("records", "records_five_ja.plist", "ja", ["wait 9", "tap 400 130", "wait 1.5"]),
    ("story_zh-tw", "rich_ja.plist", "ja",
     ["wait 9", "tap 50 866", "wait 1", "tap 460 501", "wait 0.2", "tap 320 618", "tap 580 813",
      "wait 0.2", "tap 530 594", "wait 1", "drag 320 500 320 700 1", "wait 1", "tap 560 416",
      "wait 0.5", "tap 320 368", "wait 4.5"]),
]


def take(binary, assets, out, name, save, lang, steps):
    with tempfile.TemporaryDirectory(prefix="coinkeep-shots-") as work:
        data = os.path.join(work, "data")
        os.makedirs(data)
        shutil.copyfile(os.path.join(FIXTURES, save), os.path.join(data, "data.plist"))
        script = os.path.join(work, "shots.txt")
        with open(script, "w", encoding="utf-8") as f:
            f.write("\n".join(steps + [f"shot {name}", "quit"]) + "\n")
        env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
        run = subprocess.run([binary, "--headless", "--strict-assets", "--assets", assets, "--data-dir", data,
                              "--screenshot-dir", work, "--now", NOW, "--seed", "7", "--lang", lang,
                              "--promo-url", "none", "--script", script],
                             env=env, capture_output=True, text=True, timeout=300)
        if run.returncode != 0:
            sys.exit(f"{name}: coinkeep exited with {run.returncode}: {run.stderr.strip()[-2000:]}")
        shutil.copyfile(os.path.join(work, name + ".png"), os.path.join(out, name + ".png"))


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--binary", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()
    os.makedirs(args.out, exist_ok=True)
    for name, save, lang, steps in SHOTS:
        take(os.path.abspath(args.binary), os.path.abspath(args.assets), args.out, name, save, lang, steps)
        print(f"{args.out}/{name}.png")
    return 0


if __name__ == "__main__":
    sys.exit(main())
