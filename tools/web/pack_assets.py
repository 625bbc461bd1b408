#!/usr/bin/env python3
"""Lays out the asset tree of the browser page: a copy of the built asset tree with the build's own
files left out, the label font cut down to the characters the game draws, and the system font that the
desktop finds installed shipped beside it, cut down the same way.

    pack_assets.py --assets BUILT_ASSETS --sources REPO --system-font FILE --system-font-index N --out DIR

The characters are those of every text file of the built assets and of the sources (text tables, name
tables, scenarios, the code's own literals), and, for text that comes from outside (promotion titles,
names typed elsewhere), every printable ASCII and Latin-1 character, the general punctuation, the CJK
symbols, kana and the full-width forms.
"""
import argparse
import os
import shutil
import sys
from pathlib import Path

from fontTools import subset
from fontTools.ttLib import TTFont

LEFT_OUT_DIRS = {"CMakeFiles"}
LEFT_OUT_FILES = {"cmake_install.cmake", "CTestTestfile.cmake", "Makefile"}
TEXT_SUFFIXES = {".plist", ".txt", ".tsv", ".json", ".fnt", ".cpp", ".h", ".md"}
OUTSIDE_RANGES = [(0x20, 0x7E), (0xA0, 0xFF), (0x2000, 0x206F), (0x3000, 0x30FF), (0xFF00, 0xFFEF)]
LABEL_FONT = "fonts/logotypegothic.ttf"
SUBSET_NAME = "Coin Keep Gothic Web"


def text_characters(roots):
    chars = set()
    for root in roots:
        for path in Path(root).rglob("*"):
            if path.is_file() and path.suffix in TEXT_SUFFIXES and "CMakeFiles" not in path.parts:
                try:
                    chars.update(path.read_text(encoding="utf-8"))
                except UnicodeDecodeError:
                    continue
    return {c for c in chars if ord(c) >= 0x20}


def subset_font(source, index, target, unicodes, rename):
    options = subset.Options()
    options.font_number = index
    options.layout_features = ["*"]
    options.name_IDs = ["*"]
    options.name_languages = ["*"]
    options.notdef_outline = True
    options.hinting = True
    font = subset.load_font(str(source), options, lazy=False)
    subsetter = subset.Subsetter(options)
    subsetter.populate(unicodes=unicodes)
    subsetter.subset(font)
    if rename:
        # A cut-down font is a font of its own and goes by a name of its own.
        for record in font["name"].names:
            if record.nameID in (1, 3, 4, 16):
                record.string = SUBSET_NAME
            elif record.nameID == 6:
                record.string = SUBSET_NAME.replace(" ", "")
    subset.save_font(font, str(target), options)


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--assets", required=True)
    parser.add_argument("--sources", required=True)
    parser.add_argument("--system-font", required=True)
    parser.add_argument("--system-font-index", type=int, default=0)
    parser.add_argument("--out", required=True)
    args = parser.parse_args()

    assets = Path(args.assets)
    out = Path(args.out)
    if not (assets / LABEL_FONT).is_file():
        sys.exit(f"pack_assets: {assets} is no built asset tree (no {LABEL_FONT})")
    if out.exists():
        shutil.rmtree(out)
    for folder, dirs, files in os.walk(assets):
        dirs[:] = sorted(d for d in dirs if d not in LEFT_OUT_DIRS)
        relative = Path(folder).relative_to(assets)
        (out / relative).mkdir(parents=True, exist_ok=True)
        for name in sorted(files):
            if name in LEFT_OUT_FILES or str(relative / name) == LABEL_FONT:
                continue
            shutil.copy2(Path(folder) / name, out / relative / name)

    chars = text_characters([assets, Path(args.sources) / "assets", Path(args.sources) / "src"])
    unicodes = {ord(c) for c in chars}
    for first, last in OUTSIDE_RANGES:
        unicodes.update(range(first, last + 1))
    subset_font(assets / LABEL_FONT, 0, out / LABEL_FONT, unicodes, rename=True)
    subset_font(Path(args.system_font), args.system_font_index, out / "fonts/system_zh-tw.otf", unicodes,
                rename=False)
    licence = out / "fonts/logotypegothic_LICENSE.txt"
    if licence.is_file():
        text = licence.read_text(encoding="utf-8")
        text = text.replace("unmodified, under its own name",
                            f"cut down to the characters the game draws, under the name \"{SUBSET_NAME}\"", 1)
        licence.write_text(text, encoding="utf-8")
    print(f"pack_assets: {len(unicodes)} characters; label font "
          f"{(out / LABEL_FONT).stat().st_size} bytes, system font "
          f"{(out / 'fonts/system_zh-tw.otf').stat().st_size} bytes")


if __name__ == "__main__":
    main()
