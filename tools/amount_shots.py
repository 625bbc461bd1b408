#!/usr/bin/env python3
"""Screenshots of the game's screens at chosen coin amounts, in both languages.

For each language and amount a save is written (the tutorial finished, coins and monsters scaled to
the amount, yesterday's login bonus pending and a princess whose visit ends half a minute in) and the
desktop host plays a script headless: the login bonus window, the castle with its header, a 20-tap
combo, an area window, the princess's leaving cut-in, the devil's escape cut-in and the list scrolled
to its last rows (01_ to 07_). A second run starts from a save whose lifetime counts (coins earned,
highest, stolen, spent on castles, taps) stand at the amount too, with today's login bonus taken:
the welcome-back panel after twenty years away, the shop (its list, the boost, share, castle and
monster windows) and the records (the list, the medals, a medal window, the stories) (11_ to 22_).
The pictures land in OUT/LANG_AMOUNT/.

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


BAR_SCRIPT = """wait 9
background
sleep 630720000
foreground
wait 1
shot 11_welcome_back
tap 320 368
wait 1
tap 245 128
wait 1
shot 12_shop_top
tap 395 826
wait 0.5
shot 13_fever_window
tap 580 838
wait 0.5
tap 250 826
wait 0.5
shot 14_shield_window
tap 580 838
wait 0.5
video-ready on
tap 105 826
wait 0.5
shot 15_share_window
tap 580 838
wait 0.5
tap 255 596
wait 0.5
shot 16_castle_window
tap 580 838
wait 0.5
drag 320 300 320 800 12
wait 1
shot 17_shop_monsters
tap 395 716
wait 0.5
shot 18_item_window
tap 580 838
wait 0.5
tap 400 130
wait 1
shot 19_records_top
drag 320 300 320 800 0.3
wait 3
shot 20_records_medals
tap 70 512
wait 0.5
shot 21_medal_window
tap 580 788
wait 0.5
drag 320 300 320 800 0.3
wait 3
shot 22_records_stories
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


def save(amount, language, lifetime=False):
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
    counters = {"_coinNum": amount}
    if lifetime:
        fields["_lastLoginBonusDate"] = 20260101
        for key in ("_feverPoint", "_shieldNum", "_devilNum", "_princessNum"):
            fields[key] = min(amount, 2**31 - 1)
        for key in ("_totalCoinNum", "_maxCoinNum", "_castleCoinNum", "_robbingCoin", "_totalTapNum"):
            counters[key] = amount
        fields["_counterStopMedal"] = 1
        fields["_counterStopMedal2"] = 1
    lines = ['<?xml version="1.0" encoding="UTF-8"?>', '<plist version="1.0">', "<dict>"]
    for key, value in sorted(fields.items()):
        lines.append(f"\t<key>{key}</key>\n\t<integer>{value}</integer>")
    for key, value in sorted(counters.items()):
        lines.append(f"\t<key>{key}</key>\n\t<string>{value}</string>")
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
            runs = [("castle", SCRIPT.format(taps=taps), False), ("bar", BAR_SCRIPT, True)]
            for name, text, lifetime in runs:
                data_dir = os.path.join(work, f"data_{name}")
                os.makedirs(data_dir)
                with open(os.path.join(data_dir, "data.plist"), "w", encoding="utf-8") as f:
                    f.write(save(amount, language, lifetime))
                script = os.path.join(work, f"script_{name}.txt")
                with open(script, "w", encoding="utf-8") as f:
                    f.write(text)
                command = [options.binary, "--headless", "--data-dir", data_dir, "--assets", options.assets,
                           "--screenshot-dir", work, "--script", script, "--now", str(NOW), "--seed", "7",
                           "--lang", language]
                env = dict(os.environ, SDL_VIDEODRIVER="dummy", SDL_AUDIODRIVER="dummy")
                run = subprocess.run(command, capture_output=True, text=True, env=env, timeout=300)
                if run.returncode != 0:
                    failed = True
                    print(f"{work} ({name}): exit status {run.returncode}\n{run.stderr[-2000:]}",
                          file=sys.stderr)
                else:
                    print(f"{work} ({name})")
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main())
