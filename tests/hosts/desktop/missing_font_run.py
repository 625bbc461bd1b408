#!/usr/bin/env python3
"""A language whose font is not installed fails a run with --strict-assets: the program is started
on a fontconfig that knows no font at all, headless, through the start screens to the castle. The
traditional Chinese texts are drawn with an installed font, so that run must exit 3 and name the
missing font; the Japanese texts are drawn with the font among the assets, so that run needs no
installed font and ends well.

    missing_font_run.py BINARY ASSET_DIR SAVE_DIR WORK_DIR
"""

import os
import shutil
import subprocess
import sys

SCRIPT = "wait 9\nquit\n"
CASES = [
    # (language, save file, expected status, text the standard error must hold)
    ("zh-tw", "finished_zh-tw.plist", 3, "Roboto for the language zh-tw"),
    ("ja", "finished_ja.plist", 0, None),
]


def main():
    if len(sys.argv) != 5:
        sys.exit(__doc__)
    binary, assets, saves, work = sys.argv[1:]
    shutil.rmtree(work, ignore_errors=True)
    fonts = os.path.join(work, "no_fonts")
    os.makedirs(os.path.join(fonts, "cache"))
    config = os.path.join(work, "fonts.conf")
    with open(config, "w", encoding="utf-8") as f:
        f.write(f'<?xml version="1.0"?>\n<!DOCTYPE fontconfig SYSTEM "fonts.dtd">\n<fontconfig>\n'
                f"  <dir>{fonts}</dir>\n  <cachedir>{fonts}/cache</cachedir>\n</fontconfig>\n")
    script = os.path.join(work, "start.txt")
    with open(script, "w", encoding="utf-8") as f:
        f.write(SCRIPT)
    env = dict(os.environ, FONTCONFIG_FILE=config, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
    failures = []
    for lang, save, status, said in CASES:
        data = os.path.join(work, lang)
        os.makedirs(data)
        shutil.copyfile(os.path.join(saves, save), os.path.join(data, "data.plist"))
        run = subprocess.run([binary, "--headless", "--strict-assets", "--assets", assets, "--data-dir", data,
                              "--now", "1767225600", "--promo-url", "none", "--script", script],
                             env=env, capture_output=True, text=True, timeout=120)
        if run.returncode != status:
            failures.append(f"{lang}: exit {run.returncode}, wanted {status}; stderr: {run.stderr[-1500:]}")
        elif said and said not in run.stderr:
            failures.append(f"{lang}: the missing font is not named ({said!r}); stderr: {run.stderr[-1500:]}")
        else:
            print(f"ok: {lang} with no installed font exits {run.returncode}")
    for failure in failures:
        print(f"FAILED: {failure}")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
