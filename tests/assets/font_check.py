"""Checks the built fonts against the font manifest: every font exists and holds every character the game
draws with it. The Japanese font file must cover every character of the Japanese texts (text table,
name dictionary, scenarios), and the system font that stands for "Roboto" every character of the
traditional Chinese ones; bitmap fonts and character maps carry the licence of the font they are drawn
from beside them. Bitmap fonts must be well-formed: every glyph inside its page and its line box,
with ink. Character maps must have one cell per character from the first code on, with every glyph
inside its cell and the digits on one baseline.

usage: font_check.py ASSET_DIR MANIFEST

Prints one line per fault and exits non-zero when there is any.
"""

import glob
import os
import plistlib
import re
import struct
import subprocess
import sys

import cairo
import numpy as np

# The system font "Roboto" is looked up the way the text rasterizer looks it up: by fontconfig, asking
# for the traditional Chinese language, so that the family resolves to a font that covers it.
SYSTEM_FONT = "Roboto:lang=zh-tw"


def read_manifest(path):
    columns = ("name", "kind", "geometry", "characters", "style", "screens")
    with open(path, encoding="utf-8") as f:
        return [dict(zip(columns, raw.rstrip("\n").split("\t"))) for raw in f
                if raw.strip() and not raw.startswith("#")]


def font_characters(path, index=0):
    """The code points of a TrueType/OpenType font's Unicode cmap (formats 4 and 12), of face index in
    a collection."""
    with open(path, "rb") as f:
        data = f.read()
    base = 0
    if data[:4] == b"ttcf":
        base = struct.unpack(">I", data[12 + 4 * index:16 + 4 * index])[0]
    if data[base:base + 4] not in (b"\x00\x01\x00\x00", b"true", b"OTTO"):
        raise ValueError("not a TrueType or OpenType font")
    count = struct.unpack(">H", data[base + 4:base + 6])[0]
    cmap = None
    for i in range(count):
        tag, _sum, offset, _length = struct.unpack(">4sIII", data[base + 12 + 16 * i:base + 28 + 16 * i])
        if tag == b"cmap":
            cmap = offset
    if cmap is None:
        raise ValueError("no cmap table")
    chars = set()
    subtables = struct.unpack(">H", data[cmap + 2:cmap + 4])[0]
    for i in range(subtables):
        platform, encoding, offset = struct.unpack(">HHI", data[cmap + 4 + 8 * i:cmap + 12 + 8 * i])
        if (platform, encoding) not in ((3, 1), (3, 10), (0, 3), (0, 4)):
            continue
        at = cmap + offset
        fmt = struct.unpack(">H", data[at:at + 2])[0]
        if fmt == 4:
            segments = struct.unpack(">H", data[at + 6:at + 8])[0] // 2
            ends = struct.unpack(f">{segments}H", data[at + 14:at + 14 + 2 * segments])
            starts_at = at + 16 + 2 * segments
            starts = struct.unpack(f">{segments}H", data[starts_at:starts_at + 2 * segments])
            deltas = struct.unpack(f">{segments}h", data[starts_at + 2 * segments:starts_at + 4 * segments])
            ranges_at = starts_at + 4 * segments
            ranges = struct.unpack(f">{segments}H", data[ranges_at:ranges_at + 2 * segments])
            for s in range(segments):
                for code in range(starts[s], ends[s] + 1):
                    if code == 0xFFFF:
                        continue
                    if ranges[s] == 0:
                        glyph = (code + deltas[s]) & 0xFFFF
                    else:
                        where = ranges_at + 2 * s + ranges[s] + 2 * (code - starts[s])
                        glyph = struct.unpack(">H", data[where:where + 2])[0]
                        glyph = (glyph + deltas[s]) & 0xFFFF if glyph else 0
                    if glyph:
                        chars.add(code)
        elif fmt == 12:
            groups = struct.unpack(">I", data[at + 12:at + 16])[0]
            for g in range(groups):
                first, last, glyph = struct.unpack(">III", data[at + 16 + 12 * g:at + 28 + 12 * g])
                chars.update(range(first, last + 1) if glyph else range(first + 1, last + 1))
    return chars


def strings_in(value):
    if isinstance(value, str):
        yield value.replace("\\n", "\n")
    elif isinstance(value, dict):
        for v in value.values():
            yield from strings_in(v)
    elif isinstance(value, list):
        for v in value:
            yield from strings_in(v)


def text_characters(asset_dir, locale):
    """Every drawn character of the texts in one language, with the files it came from; the text table
    and the name dictionary must exist, scenarios are taken as found."""
    required = [f"plist/strings_{locale}.plist", f"plist/name_{locale}.plist"]
    faults = []
    chars = set()
    files = [os.path.join(asset_dir, name) for name in required]
    files += sorted(glob.glob(os.path.join(asset_dir, "plist", f"_*_{locale}.plist")))
    for path in files:
        if not os.path.isfile(path):
            faults.append(f"{os.path.relpath(path, asset_dir)}: missing, its characters cannot be checked")
            continue
        with open(path, "rb") as f:
            for text in strings_in(plistlib.load(f)):
                chars.update(c for c in text if not c.isspace())
    return chars, faults


def coverage_faults(label, font_chars, wanted):
    missing = sorted(c for c in wanted if ord(c) not in font_chars)
    if missing:
        return [f"{label} lacks characters the texts use: {''.join(missing[:40])}"]
    return []


def system_font(family):
    """The file and face index fontconfig resolves a family to."""
    out = subprocess.run(["fc-match", "-f", "%{file}\n%{index}", family], capture_output=True, text=True,
                         check=True).stdout.split("\n")
    return out[0], int(out[1] or 0)


def alpha_of(path):
    """A PNG's alpha channel as a (height, width) array, and its size."""
    surface = cairo.ImageSurface.create_from_png(path)
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    pixels = np.frombuffer(surface.get_data(), dtype=np.uint8).reshape(h, stride)[:, :w * 4]
    return pixels.reshape(h, w, 4)[:, :, 3], w, h


def parse_fnt(path):
    """The .fnt text format: per line a tag and key=value pairs (values quoted or integers)."""
    tags = {"char": []}
    with open(path, encoding="utf-8") as f:
        for line in f:
            parts = line.split(None, 1)
            if not parts:
                continue
            fields = {k: (v.strip('"') if v.startswith('"') else int(v))
                      for k, v in re.findall(r'(\w+)=("[^"]*"|-?\d+)', parts[1] if len(parts) > 1 else "")}
            if parts[0] == "char":
                tags["char"].append(fields)
            else:
                tags[parts[0]] = fields
    return tags


def bitmap_font_faults(asset_dir, entry):
    path = os.path.join(asset_dir, entry["name"])
    if not os.path.isfile(path):
        return ["missing"]
    fnt = parse_fnt(path)
    common, page = fnt.get("common"), fnt.get("page")
    if not common or not page or common.get("pages") != 1:
        return ["needs one common line and one page"]
    page_path = os.path.join(os.path.dirname(path), page["file"])
    if not os.path.isfile(page_path):
        return [f"its page {page['file']} is missing"]
    alpha, w, h = alpha_of(page_path)
    faults = []
    if (w, h) != (common["scaleW"], common["scaleH"]):
        faults.append(f"the page is {w}x{h}, the font says {common['scaleW']}x{common['scaleH']}")
    if not 0 < common["base"] <= common["lineHeight"]:
        faults.append("its baseline lies outside its line")
    chars = {c["id"]: c for c in fnt["char"]}
    for ch in entry["characters"]:
        c = chars.get(ord(ch))
        if c is None:
            faults.append(f"has no glyph for {ch!r}")
            continue
        if c["xadvance"] <= 0:
            faults.append(f"{ch!r} does not advance")
        if ch == " ":
            continue
        x, y, cw, chh = c["x"], c["y"], c["width"], c["height"]
        if cw <= 0 or chh <= 0 or x < 0 or y < 0 or x + cw > w or y + chh > h:
            faults.append(f"{ch!r} lies outside its page")
            continue
        if not alpha[y:y + chh, x:x + cw].any():
            faults.append(f"{ch!r} has no ink")
        if c["yoffset"] < 0 or c["yoffset"] + chh > common["lineHeight"]:
            faults.append(f"{ch!r} reaches outside the line box")
    return faults


def charmap_faults(asset_dir, entry):
    path = os.path.join(asset_dir, entry["name"])
    if not os.path.isfile(path):
        return ["missing"]
    cell, first = entry["geometry"].split(",")
    cell_w, cell_h = (int(v) for v in cell.split("x"))
    first = int(first)
    last = max(ord(c) for c in entry["characters"])
    alpha, w, h = alpha_of(path)
    cells = last - first + 1
    if (w, h) != (cell_w * cells, cell_h):
        return [f"is {w}x{h}, {cells} cells of {cell_w}x{cell_h} from code {first} need "
                f"{cell_w * cells}x{cell_h}"]
    faults = []
    bottoms = {}
    for ch in entry["characters"]:
        i = ord(ch) - first
        ink = alpha[:, i * cell_w:(i + 1) * cell_w] > 8
        if not ink.any():
            faults.append(f"the cell of {ch!r} is empty")
            continue
        if ink[:, 0].any() or ink[:, -1].any() or ink[0, :].any() or ink[-1, :].any():
            faults.append(f"{ch!r} touches the edge of its cell and is cut off")
        bottoms[ch] = int(np.nonzero(ink.any(axis=1))[0][-1])
    digits = [bottoms[d] for d in "0123456789" if d in bottoms]
    if digits and max(digits) - min(digits) > 2:
        faults.append(f"the digits do not share a baseline (ink ends between rows {min(digits)} and "
                      f"{max(digits)})")
    return faults


def ttf_faults(asset_dir, entry):
    path = os.path.join(asset_dir, entry["name"])
    if not os.path.isfile(path):
        return ["missing"]
    faults = []
    licence = os.path.splitext(path)[0] + "_LICENSE.txt"
    if not os.path.isfile(licence) or os.path.getsize(licence) < 1000:
        faults.append("its licence text is missing beside it")
    try:
        chars = font_characters(path)
    except (ValueError, struct.error) as e:
        return faults + [f"is not a usable font: {e}"]
    if entry["characters"].startswith("texts:"):
        wanted, missing = text_characters(asset_dir, entry["characters"][len("texts:"):])
        faults += missing
    else:
        wanted = set(entry["characters"])
    faults += coverage_faults(os.path.basename(path), chars, wanted)
    return faults


def main():
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    asset_dir, manifest = sys.argv[1:]
    checks = {"ttf": ttf_faults, "bitmap": bitmap_font_faults, "charmap": charmap_faults}
    faults = []
    for entry in read_manifest(manifest):
        check = checks.get(entry["kind"])
        if check is None:
            faults.append(f"{entry['name']}: unknown kind {entry['kind']!r}")
            continue
        faults += [f"{entry['name']}: {p}" for p in check(asset_dir, entry)]
        if entry["kind"] != "ttf":
            # Drawn from an open font, whose licence travels with what is drawn from it.
            base = os.path.splitext(os.path.basename(entry["name"]))[0]
            licence = os.path.join(asset_dir, base + "_LICENSE.txt")
            if not os.path.isfile(licence) or "OPEN FONT LICENSE" not in open(licence, encoding="utf-8").read():
                faults.append(f"{entry['name']}: the licence of the font it is drawn from is missing beside it")
    file, index = system_font(SYSTEM_FONT)
    wanted, missing = text_characters(asset_dir, "zh-tw")
    faults += [f"Roboto: {m}" for m in missing]
    faults += [f"Roboto: {m}" for m in coverage_faults(f"{os.path.basename(file)} face {index}",
                                                       font_characters(file, index), wanted)]
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
