"""Checks the story assets: every scenario file the game can ask for exists in both languages, has the
shape the scenario player reads, names only frames of the scenario sheets, keeps its cast consistent,
fits its texts in the balloon, uses the fixed names of the glossary, and tells the same steps in both
languages.

usage: story_check.py --assets ASSET_DIR [--ck-pack CK_PACK --key KEY] [--manifest STORY_MANIFEST]
       story_check.py --chapters CHAPTER_DIR --manifest STORY_MANIFEST

The first form checks a built asset tree; with the packer and the key it also decodes every scenario
sheet and requires some drawing in every frame the player or a scenario shows, and with the manifest
it requires every picture the manifest lists, in its sheet and at its size. The second form writes
the chapter sources to a temporary tree and checks them against the frames the manifest promises.
Prints one line per fault and exits non-zero when there is any.
"""

import argparse
import os
import plistlib
import struct
import subprocess
import sys
import tempfile
import unicodedata

LOCALES = ("ja", "zh-tw")
SHEETS = ("scenario0", "scenario1", "scenario2")
FIXED_FRAMES = ("talk_waku.png", "talk_waku_button.png", "talk_f00.png")
BACKDROP = "talk_f_bg.png"
CHARACTER_KEYS = ("l_chara", "l_look", "l_emotion", "r_chara", "r_look", "r_emotion")
STEP_KEYS = {"balloon", "balloon_flip", "text", *CHARACTER_KEYS}

# The balloon's label is 450 units wide at size 32: 14 full-width characters a line. Each new balloon
# covers all but the top 150 units of the one before, so only two lines stay readable there.
MAX_LINE_WIDTH = 14.0
MAX_LINES = 2

# Spellings that the glossary replaces by one fixed name, per language: (variant, fixed name). The
# Chinese list also catches simplified characters among the traditional ones.
VARIANTS = {
    "ja": (("王様", "王さま"), ("お姫様", "お姫さま"), ("悪魔", "デビル"), ("ふくろう", "フクロウ"),
           ("梟", "フクロウ"), ("タッチ", "タップ"), ("金貨", "コイン"), ("お店", "ショップ")),
    "zh-tw": (("硬幣", "金幣"), ("魔鬼", "惡魔"), ("惡魔王", "魔王"), ("貓頭鷹先生", "貓頭鷹博士"),
              ("點選", "點擊"), ("觸碰", "點擊"), ("皇帝", "國王"), ("狂熱模式", "狂熱時間"),
              ("开", "開"), ("币", "幣"), ("钱", "錢"), ("这", "這"), ("国", "國"), ("们", "們"),
              ("说", "說"), ("为", "為"), ("会", "會"), ("个", "個")),
}


def chapter_files(locale):
    """The file names the game builds for the 17 chapters: two tutorials, the areas from the third on
    (area index + 1) and the castle levels 1 to 5."""
    names = [f"plist/_tutorial00_{locale}.plist", f"plist/_tutorial01_{locale}.plist"]
    names += [f"plist/_e_{area + 1:02d}_{locale}.plist" for area in range(2, 12)]
    names += [f"plist/_c_{level:02d}_{locale}.plist" for level in range(1, 6)]
    return names


def text_width(line):
    """Width in full-width characters: wide and ambiguous characters count 1, the rest a half."""
    return sum(1.0 if unicodedata.east_asian_width(c) in "WFA" else 0.5 for c in line)


def check_shape(root):
    """Faults in the structure of one parsed scenario file."""
    faults = []
    if not isinstance(root, dict):
        return ["the root is not a dictionary"]
    steps = root.get("scenario")
    if not isinstance(steps, list) or not steps:
        return ["'scenario' is missing, not an array or empty"]
    for i, step in enumerate(steps):
        if not isinstance(step, dict):
            faults.append(f"step {i}: not a dictionary")
            continue
        for key, value in step.items():
            if key not in STEP_KEYS:
                faults.append(f"step {i}: unknown key '{key}'")
            if not isinstance(value, str):
                faults.append(f"step {i}: '{key}' is not a string")
        has_balloon = bool(step.get("balloon"))
        for key in ("balloon_flip", "text"):
            if key in step and not has_balloon:
                faults.append(f"step {i}: '{key}' without a balloon is never read")
        if "balloon_flip" in step and step["balloon_flip"] != "true":
            faults.append(f"step {i}: balloon_flip '{step['balloon_flip']}' mirrors nothing")
        if has_balloon and not step.get("text"):
            faults.append(f"step {i}: a balloon without text")
    return faults


def check_content(steps, frames, locale):
    """Faults in what the steps show: unknown frames, faces without bodies, texts that overflow or spell
    a name other than the glossary does."""
    faults = []
    shown = {key: "" for key in CHARACTER_KEYS}
    for i, step in enumerate(steps):
        for key in ("balloon", *CHARACTER_KEYS):
            value = step.get(key, "")
            if value and value not in frames:
                faults.append(f"step {i}: {key} '{value}' is not in the scenario sheets")
        for key in CHARACTER_KEYS:
            if key in step:
                shown[key] = step[key]
        for side in ("l", "r"):
            if not shown[f"{side}_chara"] and (shown[f"{side}_look"] or shown[f"{side}_emotion"]):
                faults.append(f"step {i}: a {side} face or emotion without a body")
        if not step.get("balloon"):
            continue
        lines = step.get("text", "").split("\\n")
        if len(lines) > MAX_LINES:
            faults.append(f"step {i}: {len(lines)} lines, at most {MAX_LINES} fit")
        for line in lines:
            if text_width(line) > MAX_LINE_WIDTH:
                faults.append(f"step {i}: '{line}' is wider than {MAX_LINE_WIDTH:g} characters")
        for variant, fixed in VARIANTS[locale]:
            if variant in step.get("text", ""):
                faults.append(f"step {i}: '{variant}' where the glossary says '{fixed}'")
    return faults


def check_languages(by_locale):
    """Faults where the languages tell different steps: the count or any picture differs."""
    faults = []
    first, *others = LOCALES
    for other in others:
        a, b = by_locale[first], by_locale[other]
        if len(a) != len(b):
            faults.append(f"{len(a)} steps in {first}, {len(b)} in {other}")
            continue
        for i, (sa, sb) in enumerate(zip(a, b)):
            strip = lambda s: {k: v for k, v in s.items() if k != "text"}  # noqa: E731
            if strip(sa) != strip(sb):
                faults.append(f"step {i}: pictures differ between {first} and {other}")
    return faults


def sheet_frames(asset_dir, ck_pack=None, key=None):
    """The frame names of the built scenario sheets, and the faults found reading them. With the packer
    and the key each texture is decoded, and frames without a single drawn pixel are left out."""
    frames, faults = set(), []
    for sheet in SHEETS:
        path = os.path.join(asset_dir, sheet + ".plist")
        try:
            with open(path, "rb") as f:
                frame_list = plistlib.load(f)
        except (OSError, plistlib.InvalidFileException, ValueError) as error:
            faults.append(f"{sheet}.plist: cannot be read ({error})")
            continue
        texture = frame_list.get("texture", "")
        if texture != sheet + ".pvr.ccz":
            faults.append(f"{sheet}.plist: names the texture '{texture}'")
        if not os.path.exists(os.path.join(asset_dir, texture)):
            faults.append(f"{sheet}.plist: its texture '{texture}' is missing")
        listed = set(frame_list.get("frames", {}))
        if ck_pack is None:
            frames |= listed
            continue
        verified = subprocess.run([ck_pack, "--key", key, "--verify", os.path.join(asset_dir, sheet)],
                                  capture_output=True, text=True)
        if verified.returncode != 0:
            faults.append(f"{sheet}: the texture does not decode ({verified.stderr.strip()})")
            continue
        for line in verified.stdout.splitlines():
            name, _, _, drawn = line.split("\t")
            if name in listed and int(drawn) > 0:
                frames.add(name)
    return frames, faults


def manifest_entries(manifest):
    """{name: (kind, width, height)} of the story manifest; kind is the sheet of a frame, or "image"."""
    entries = {}
    with open(manifest, encoding="utf-8") as f:
        for line in f:
            fields = line.split()
            if not fields or fields[0].startswith("#") or fields[2] == "-":
                continue
            kind = fields[1].split(":", 1)[1] if fields[1].startswith("frame:") else fields[1]
            width, height = (int(v) for v in fields[2].split("x"))
            entries[fields[0]] = (kind, width, height)
    return entries


def manifest_frames(manifest):
    """The frame names the story manifest puts into the scenario sheets."""
    return {name for name, (kind, _, _) in manifest_entries(manifest).items() if kind in SHEETS}


def check_sizes(asset_dir, manifest):
    """Faults where a built picture is missing from its sheet or differs in size from the manifest. The
    body, look and emotion layers share one canvas, so a layer of another size would not stack."""
    faults, listed = [], {}
    for sheet in SHEETS:
        try:
            with open(os.path.join(asset_dir, sheet + ".plist"), "rb") as f:
                listed[sheet] = plistlib.load(f).get("frames", {})
        except (OSError, plistlib.InvalidFileException, ValueError):
            listed[sheet] = {}
    for name, (kind, width, height) in manifest_entries(manifest).items():
        if kind == "image":
            path = os.path.join(asset_dir, name)
            try:
                with open(path, "rb") as f:
                    header = f.read(24)
            except OSError:
                continue
            size = struct.unpack(">II", header[16:24]) if header[:8] == b"\x89PNG\r\n\x1a\n" else None
        elif name in listed.get(kind, {}):
            frame = listed[kind][name]
            size = (frame.get("sourceW"), frame.get("sourceH"))
        else:
            faults.append(f"{name} is not in {kind}")
            continue
        if size != (width, height):
            faults.append(f"{name} is {size}, the manifest says {width}x{height}")
    return faults


def check_scenarios(asset_dir, frames):
    faults = []
    for name in FIXED_FRAMES:
        if name not in frames:
            faults.append(f"the player's frame '{name}' is not in the scenario sheets or is empty")
    chapters = list(zip(*(chapter_files(locale) for locale in LOCALES)))
    for names in chapters:
        by_locale = {}
        for locale, name in zip(LOCALES, names):
            try:
                with open(os.path.join(asset_dir, name), "rb") as f:
                    root = plistlib.load(f)
            except (OSError, plistlib.InvalidFileException, ValueError) as error:
                faults.append(f"{name}: cannot be read ({error})")
                continue
            shape = check_shape(root)
            faults += [f"{name}: {fault}" for fault in shape]
            if shape:
                continue
            by_locale[locale] = root["scenario"]
            faults += [f"{name}: {fault}" for fault in check_content(root["scenario"], frames, locale)]
        if len(by_locale) == len(LOCALES):
            faults += [f"{names[0]}: {fault}" for fault in check_languages(by_locale)]
    return faults


def check_assets(asset_dir, ck_pack=None, key=None, manifest=None):
    frames, faults = sheet_frames(asset_dir, ck_pack, key)
    if not os.path.exists(os.path.join(asset_dir, BACKDROP)):
        faults.append(f"{BACKDROP} is missing")
    if manifest is not None:
        faults += check_sizes(asset_dir, manifest)
    return faults + check_scenarios(asset_dir, frames)


def check_sources(chapter_dir, manifest):
    tools = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "story")
    with tempfile.TemporaryDirectory() as out:
        written = subprocess.run([sys.executable, os.path.join(tools, "make_scenarios.py"), chapter_dir, out],
                                 capture_output=True, text=True)
        if written.returncode != 0:
            return [f"the chapter sources do not compile: {(written.stderr or written.stdout).strip()}"]
        return check_scenarios(out, manifest_frames(manifest))


def main(argv):
    parser = argparse.ArgumentParser(description="Checks the story assets.")
    parser.add_argument("--assets")
    parser.add_argument("--ck-pack")
    parser.add_argument("--key")
    parser.add_argument("--chapters")
    parser.add_argument("--manifest")
    args = parser.parse_args(argv[1:])
    if args.assets and not args.chapters:
        if (args.ck_pack is None) != (args.key is None):
            parser.error("--ck-pack and --key go together")
        faults = check_assets(args.assets, args.ck_pack, args.key, args.manifest)
    elif args.chapters and args.manifest and not args.assets:
        faults = check_sources(args.chapters, args.manifest)
    else:
        parser.error("give --assets, or --chapters with --manifest")
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
