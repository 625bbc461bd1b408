"""Writes the scenario files of every chapter source, one property list per language.

usage: make_scenarios.py CHAPTER_DIR OUT_DIR

A chapter source CHAPTER_DIR/<base>.txt becomes OUT_DIR/plist/<base>_ja.plist and
OUT_DIR/plist/<base>_zh-tw.plist. A source holds steps separated by blank lines; "#" starts a comment
line. A step's lines, each optional, are:

    left: WHO LOOK [EMOTION]    the left character: body, face and overlay (no EMOTION clears it)
    right: WHO LOOK [EMOTION]   the same for the right character
    left: -                     removes the left character (all three layers); "right: -" likewise
    say: SIDE BALLOON           a new balloon "talk_balloon_<BALLOON>.png" spoken from SIDE
    ja: TEXT                    the balloon's Japanese text, lines split by backslash-n
    zh: TEXT                    the balloon's traditional Chinese text

The player keeps a picture that a step leaves out, so a step here names the whole cast it shows and
the files only carry the keys that change. A balloon's tail points at the left speaker; a balloon said
from the right is mirrored.
"""

import os
import plistlib
import sys

LANGUAGES = {"ja": "ja", "zh": "zh-tw"}
SIDES = {"left": "l", "right": "r"}
LAYERS = ("chara", "look", "emotion")


class ChapterError(Exception):
    pass


def layers_for(value, where):
    fields = value.split()
    if fields == ["-"]:
        return ("", "", "")
    if len(fields) not in (2, 3):
        raise ChapterError(f"{where}: expected WHO LOOK [EMOTION] or -, got '{value}'")
    who, look = fields[0], fields[1]
    emotion = f"talk_emotion_{fields[2]}.png" if len(fields) == 3 else ""
    return (f"talk_body_{who}.png", f"talk_look_{who}_{look}.png", emotion)


def parse_blocks(path):
    blocks, current = [], []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            line = raw.strip()
            if line.startswith("#"):
                continue
            if not line:
                if current:
                    blocks.append(current)
                    current = []
                continue
            key, sep, value = line.partition(":")
            if not sep:
                raise ChapterError(f"{path}:{number}: expected 'key: value'")
            current.append((number, key.strip(), value.strip()))
    if current:
        blocks.append(current)
    return blocks


def build_steps(path):
    """Answers {language: [step dict, ...]} for one chapter source."""
    shown = {(side, layer): "" for side in SIDES.values() for layer in LAYERS}
    steps = {lang: [] for lang in LANGUAGES.values()}
    for block in parse_blocks(path):
        step, texts, said = {}, {}, None
        seen = set()
        for number, key, value in block:
            where = f"{path}:{number}"
            if key in seen:
                raise ChapterError(f"{where}: '{key}' twice in one step")
            seen.add(key)
            if key in SIDES:
                for layer, name in zip(LAYERS, layers_for(value, where)):
                    slot = (SIDES[key], layer)
                    if shown[slot] != name:
                        step[f"{SIDES[key]}_{layer}"] = name
                        shown[slot] = name
            elif key == "say":
                fields = value.split()
                if len(fields) != 2 or fields[0] not in SIDES:
                    raise ChapterError(f"{where}: expected 'say: left|right BALLOON'")
                said = fields
            elif key in LANGUAGES:
                texts[LANGUAGES[key]] = value
            else:
                raise ChapterError(f"{where}: unknown key '{key}'")
        where = f"{path}:{block[0][0]}"
        if said is None and texts:
            raise ChapterError(f"{where}: text without 'say'")
        if said is not None:
            missing = [lang for lang in LANGUAGES.values() if not texts.get(lang)]
            if missing:
                raise ChapterError(f"{where}: no text for {', '.join(missing)}")
            step["balloon"] = f"talk_balloon_{said[1]}.png"
            if said[0] == "right":
                step["balloon_flip"] = "true"
        if not step:
            raise ChapterError(f"{where}: the step changes nothing")
        for lang in LANGUAGES.values():
            localized = dict(step)
            if said is not None:
                localized["text"] = texts[lang]
            steps[lang].append(localized)
    return steps


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        raise SystemExit("usage: make_scenarios.py CHAPTER_DIR OUT_DIR")
    chapters, out = argv[1], argv[2]
    os.makedirs(os.path.join(out, "plist"), exist_ok=True)
    try:
        for source in sorted(os.listdir(chapters)):
            if not source.endswith(".txt"):
                continue
            base = source[:-4]
            for lang, steps in build_steps(os.path.join(chapters, source)).items():
                data = plistlib.dumps({"scenario": steps}, fmt=plistlib.FMT_XML, sort_keys=True)
                write_if_changed(os.path.join(out, "plist", f"{base}_{lang}.plist"), data)
    except ChapterError as error:
        raise SystemExit(f"make_scenarios: {error}")


if __name__ == "__main__":
    main(sys.argv)
