#!/usr/bin/env python3
"""Screenshots of the castle screen at chosen coin amounts, in both languages.

For each language and amount a save is written (the tutorial finished, coins and monsters scaled to
the amount, yesterday's login bonus pending and a princess whose visit ends half a minute in) and the
desktop host plays a script headless: the login bonus window, the castle with its header, a 20-tap
combo, an area window, the princess's leaving cut-in, the devil's escape cut-in and the list scrolled
to its last rows. The pictures land in OUT/LANG_AMOUNT/.

    tools/amount_shots.py --binary build/hosts/desktop/coinkeep --assets build/assets --out /tmp/shots
"""

import argparse
import os
import shutil
import subprocess
import sys

NOW = 1767225600  # 2026-01-01 00:00:00 UTC
AMOUNTS = [0, 15000, 12381134, 98765434218, 18446744073709551615]
LANGUAGES = {"ja": 9, "zh-tw": 1}

SCRIPT = """wait 9
shot 01_login_bonus
tap 320 368
wait 1
shot 02_castle
{taps}shot 03_combo_bonus
wait 2
tap 560 601
wait 0.5
shot 04_area_window
tap 580 838
wait 1
wait 15.5
shot 05_princess_cut_in_a
wait 0.5
shot 05_princess_cut_in_b
wait 0.5
shot 05_princess_cut_in_c
wait 0.5
shot 05_princess_cut_in_d
wait 0.5
shot 05_princess_cut_in_e
wait 4
wait 50
shot 06_devil_cut_in_a
wait 0.5
shot 06_devil_cut_in_b
wait 0.5
shot 06_devil_cut_in_c
wait 0.5
shot 06_devil_cut_in_d
wait 0.5
shot 06_devil_cut_in_e
wait 0.5
shot 06_devil_cut_in_f
wait 3
drag 320 300 320 1000 0.5
drag 320 300 320 1000 0.5
drag 320 300 320 1000 0.5
wait 2
shot 07_last_rows
quit
"""


def monsters(amount):
    """Monster counts per area for a player holding `amount` coins: richer players own more areas."""
    if amount == 0:
        return [0] * 12
    if amount < 100000:
        return [12, 5] + [0] * 10
    if amount < 100000000:
        return [40, 30, 20, 12, 6, 3, 1] + [0] * 5
    if amount < 10**12:
        return [120, 100, 80, 60, 40, 30, 20, 12, 6, 3, 1, 0]
    return [2147483647] * 12


def save(amount, language):
    fields = {
        "_tutorialState": 36,
        "_castleLv": 0,
        "_languageType": LANGUAGES[language],
        "_lastLoginBonusDate": 20251231,
        "_loginBonusNum": 6,
        "_lastSaveTime": NOW,
        "_nextOwlTime": NOW + 10**8,
        "_nextPrincessTime": NOW - 4 * 3600 + 30,
        "_startGameDate": 20260101,
        "_startNum": 1,
    }
    for area, count in enumerate(monsters(amount)):
        fields[f"_areaNum{area}"] = count
        fields[f"_areaUnLock{area}"] = 101 if count else 0
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key, value in sorted(fields.items()):
        lines.append(f"\t<key>{key}</key>\n\t<integer>{value}</integer>")
    lines.append(f"\t<key>_coinNum</key>\n\t<string>{amount}</string>")
    lines += ["</dict>", "</plist>", ""]
    return "\n".join(lines)


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--binary", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--out", required=True)
    options = parser.parse_args()

    taps = "tap 320 860\nwait 0.05\n" * 20
    failed = False
    for language in LANGUAGES:
        for amount in AMOUNTS:
            work = os.path.join(options.out, f"{language}_{amount}")
            shutil.rmtree(work, ignore_errors=True)
            data_dir = os.path.join(work, "data")
            os.makedirs(data_dir)
            with open(os.path.join(data_dir, "data.plist"), "w", encoding="utf-8") as f:
                f.write(save(amount, language))
            script = os.path.join(work, "script.txt")
            with open(script, "w", encoding="utf-8") as f:
                f.write(SCRIPT.format(taps=taps))
            command = [options.binary, "--headless", "--data-dir", data_dir, "--assets", options.assets,
                       "--screenshot-dir", work, "--script", script, "--now", str(NOW), "--seed", "7",
                       "--lang", language]
            env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
            run = subprocess.run(command, capture_output=True, text=True, env=env, timeout=300)
            if run.returncode != 0:
                failed = True
                print(f"{work}: exit status {run.returncode}\n{run.stderr[-2000:]}", file=sys.stderr)
            else:
                print(work)
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
