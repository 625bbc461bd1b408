"""Builds one font of the font manifest (assets/manifest/fonts.tsv) into the asset directory.

    make_fonts.py MANIFEST NAME OUT_DIR --licence DEBIAN_COPYRIGHT [--source-font PATH]

bitmap: a bitmap font in the text .fnt format with one PNG page "<base>_0.png" beside it.
charmap: a one-row PNG strip of fixed cells, one character per cell from the first code on.
ttf: the open font file (--source-font) copied unchanged.
Each is written with the licence of the font it comes from beside it, as "<base>_LICENSE.txt" (the
fonts' licences require that the licence travels with every copy): the licence text is read from the
font package's machine-readable Debian copyright file (--licence).

Glyphs are drawn with pango from a bold open font in the game's lettering style: a light fill with a
gradient from the top, a thick dark outline with round joins and a soft drop shadow. Drawing fails when
the font lacks a character (pango would otherwise draw a placeholder box without saying so).
"""

import argparse
import fnmatch
import os
import shutil
import subprocess
import sys

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

FACE = "Noto Sans CJK JP"

# Fill from top to bottom, outline colour and width, drop shadow offset (pixels, down) and opacity.
STYLES = {
    # White so that a label tint (the fever pulse colours the income label) shows its own colour.
    "header": {"top": (1.0, 1.0, 1.0), "bottom": (0.91, 0.93, 0.97), "outline": (0.20, 0.12, 0.06),
               "width": 3.0, "shadow": 2.0, "shadow_alpha": 0.45},
    "combo": {"top": (1.0, 0.98, 0.62), "bottom": (1.0, 0.62, 0.10), "outline": (0.36, 0.15, 0.02),
              "width": 3.0, "shadow": 2.0, "shadow_alpha": 0.5},
    "count": {"top": (1.0, 1.0, 1.0), "bottom": (1.0, 0.86, 0.40), "outline": (0.27, 0.14, 0.05),
              "width": 6.0, "shadow": 4.0, "shadow_alpha": 0.45},
}


class FontError(Exception):
    pass


def read_manifest(path):
    """The manifest's lines as dicts keyed by the column names."""
    columns = ("name", "kind", "geometry", "characters", "style", "screens")
    entries = {}
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            raw = raw.rstrip("\n")
            if not raw.strip() or raw.startswith("#"):
                continue
            fields = raw.split("\t")
            if len(fields) != len(columns):
                raise FontError(f"{path}:{number}: expected {len(columns)} tab-separated columns")
            entry = dict(zip(columns, fields))
            if entry["name"] in entries:
                raise FontError(f"{path}:{number}: {entry['name']} listed twice")
            entries[entry["name"]] = entry
    return entries


def make_layout(ctx, text, pixel_size):
    layout = PangoCairo.create_layout(ctx)
    desc = Pango.FontDescription()
    desc.set_family(FACE)
    desc.set_weight(Pango.Weight.BOLD)
    desc.set_absolute_size(pixel_size * Pango.SCALE)
    layout.set_font_description(desc)
    layout.set_text(text, -1)
    if layout.get_unknown_glyphs_count() != 0:
        raise FontError(f"{FACE} has no glyph for {text!r}")
    return layout


class Glyph:
    """One character laid out at a pixel size: its ink box (x, y, width, height), advance and baseline,
    in pixels relative to the top left of pango's line box."""

    def __init__(self, ctx, char, pixel_size):
        self.char = char
        self.layout = make_layout(ctx, char, pixel_size)
        ink, logical = self.layout.get_pixel_extents()
        self.ink = (ink.x, ink.y, ink.width, ink.height)
        self.advance = logical.width
        self.baseline = self.layout.get_baseline() / Pango.SCALE


def draw_glyph(ctx, glyph, x, y, style):
    """Draws the glyph with its line box's top left at (x, y)."""
    width = style["width"]
    shadow = style["shadow"]
    ink_y, ink_h = glyph.ink[1], glyph.ink[3]
    if shadow > 0:
        ctx.save()
        ctx.move_to(x, y + shadow)
        PangoCairo.layout_path(ctx, glyph.layout)
        ctx.set_source_rgba(0, 0, 0, style["shadow_alpha"])
        ctx.set_line_width(width * 2)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
        ctx.fill()
        ctx.restore()
    ctx.save()
    ctx.move_to(x, y)
    PangoCairo.layout_path(ctx, glyph.layout)
    ctx.set_source_rgb(*style["outline"])
    ctx.set_line_width(width * 2)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke_preserve()
    gradient = cairo.LinearGradient(0, y + ink_y, 0, y + ink_y + max(ink_h, 1))
    gradient.add_color_stop_rgb(0, *style["top"])
    gradient.add_color_stop_rgb(1, *style["bottom"])
    ctx.set_source(gradient)
    ctx.fill()
    ctx.restore()


def scratch_context():
    return cairo.Context(cairo.ImageSurface(cairo.FORMAT_ARGB32, 4, 4))


def padding(style):
    """Pixels the outline and the shadow reach beyond the ink: (left/right/top, bottom)."""
    pad = int(style["width"] + 0.999) + 1
    return pad, pad + int(style["shadow"] + 0.999)


def write_png(surface, path):
    """Writes under a temporary name and renames, so that a failed run leaves no file that looks built."""
    surface.write_to_png(path + ".partial")
    os.replace(path + ".partial", path)


def next_power_of_two(n):
    p = 1
    while p < n:
        p *= 2
    return p


def make_bitmap_font(entry, out_dir):
    """Writes <base>.fnt and its page <base>_0.png. Glyph boxes include outline and shadow; advances
    grow by the outline so that neighbouring outlines touch without covering each other."""
    style = STYLES[entry["style"]]
    size = int(entry["geometry"])
    chars = sorted(set(entry["characters"]), key=ord)
    ctx = scratch_context()
    glyphs = [Glyph(ctx, c, size) for c in chars]
    side, bottom = padding(style)
    outline = int(style["width"] + 0.999)
    spacing = 2
    page_width = 256
    placed = []
    x = y = row_height = 0
    for g in glyphs:
        if g.char == " ":
            placed.append((g, 0, 0, 0, 0))
            continue
        w = g.ink[2] + 2 * side
        h = g.ink[3] + side + bottom
        if x + w > page_width:
            x, y, row_height = 0, y + row_height + spacing, 0
        placed.append((g, x, y, w, h))
        x += w + spacing
        row_height = max(row_height, h)
    page_height = next_power_of_two(y + row_height)

    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, page_width, page_height)
    page = cairo.Context(surface)
    base = os.path.splitext(os.path.basename(entry["name"]))[0]
    page_name = f"{base}_0.png"
    # The line box is the union of the drawn glyphs, so that a label's content size hugs its text and
    # the header's two labels, anchored at the box's top and bottom, sit where their layout puts them.
    drawn = [g for g in glyphs if g.char != " "]
    line_top = min(g.ink[1] for g in drawn) - side
    line_height = max(g.ink[1] + g.ink[3] for g in drawn) + bottom - line_top
    baseline = max(g.baseline for g in glyphs) - line_top
    lines = [
        f'info face="{FACE}" size={size} bold=1 italic=0 charset="" unicode=1 stretchH=100 smooth=1 '
        f"aa=1 padding=0,0,0,0 spacing={spacing},{spacing} outline={outline}",
        f"common lineHeight={line_height} base={int(round(baseline))} scaleW={page_width} "
        f"scaleH={page_height} pages=1 packed=0",
        f'page id=0 file="{page_name}"',
        f"chars count={len(placed)}",
    ]
    for g, gx, gy, w, h in placed:
        if w:
            draw_glyph(page, g, gx + side - g.ink[0], gy + side - g.ink[1], style)
            xoffset = g.ink[0] - side
            yoffset = g.ink[1] - side - line_top
        else:
            xoffset = yoffset = 0
        lines.append(f"char id={ord(g.char)} x={gx} y={gy} width={w} height={h} xoffset={xoffset} "
                     f"yoffset={yoffset} xadvance={g.advance + outline} page=0 chnl=15")
    write_png(surface, os.path.join(out_dir, page_name))
    target = os.path.join(out_dir, entry["name"])
    with open(target + ".partial", "w", encoding="utf-8") as f:
        f.write("\n".join(lines) + "\n")
    os.replace(target + ".partial", target)


def make_charmap(entry, out_dir):
    """Writes the strip. Every cell shares one baseline; the glyphs are as large as fits the cell with
    their outline and shadow, and each is centred horizontally in its cell."""
    style = STYLES[entry["style"]]
    cell, first = entry["geometry"].split(",")
    cell_w, cell_h = (int(v) for v in cell.split("x"))
    first = int(first)
    last = max(ord(c) for c in entry["characters"])
    chars = [chr(code) for code in range(first, last + 1)]
    side, bottom = padding(style)
    ctx = scratch_context()

    def fits(size):
        glyphs = [Glyph(ctx, c, size) for c in chars]
        top = min(g.ink[1] for g in glyphs)
        low = max(g.ink[1] + g.ink[3] for g in glyphs)
        widest = max(g.ink[2] for g in glyphs)
        return widest + 2 * side <= cell_w and (low - top) + side + bottom <= cell_h, glyphs, top, low

    size = cell_h
    while size > 4 and not fits(size)[0]:
        size -= 0.5
    ok, glyphs, top, low = fits(size)
    if not ok:
        raise FontError(f"{entry['name']}: no size fits the {cell_w}x{cell_h} cell")
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, cell_w * len(chars), cell_h)
    page = cairo.Context(surface)
    spare = cell_h - ((low - top) + side + bottom)
    line_top = side + spare / 2 - top
    for i, g in enumerate(glyphs):
        page.save()
        page.rectangle(i * cell_w, 0, cell_w, cell_h)
        page.clip()
        x = i * cell_w + (cell_w - g.ink[2]) / 2 - g.ink[0]
        draw_glyph(page, g, x, line_top, style)
        page.restore()
    write_png(surface, os.path.join(out_dir, entry["name"]))


def licence_text(copyright_path, font_file):
    """The licence of font_file from a machine-readable Debian copyright file: the stand-alone licence
    paragraph named by the "Files:" paragraph that covers the file, with the format's one-space
    indentation and " ." blank-line markers undone."""
    with open(copyright_path, encoding="utf-8") as f:
        paragraphs = [p.split("\n") for p in f.read().split("\n\n") if p.strip()]

    def field(paragraph, name):
        for line in paragraph:
            if line.startswith(name + ":"):
                return line[len(name) + 1:].strip()
        return None

    licence = None
    for paragraph in paragraphs:
        files = field(paragraph, "Files")
        if files and any(fnmatch.fnmatch(font_file, pattern) for pattern in files.split()):
            licence = field(paragraph, "License")
    if licence is None:
        raise FontError(f"{copyright_path}: no paragraph covers {font_file}")
    for paragraph in paragraphs:
        if paragraph[0] == f"License: {licence}" and len(paragraph) > 1:
            body = ["" if line.strip() == "." else line[1:] for line in paragraph[1:]]
            return "\n".join(body).strip() + "\n"
    raise FontError(f"{copyright_path}: no text for the licence {licence}")


def drawing_font_file():
    """The file of the face the glyphs are drawn from, as fontconfig (and so pango) finds it."""
    try:
        found = subprocess.run(["fc-match", "--format=%{family}\n%{file}\n", FACE + ":bold"],
                               capture_output=True, text=True, check=True).stdout.splitlines()
    except (OSError, subprocess.CalledProcessError) as e:
        raise FontError(f"fc-match cannot find {FACE}: {e}")
    if len(found) < 2 or FACE not in found[0].split(","):
        raise FontError(f"{FACE} is not installed (fontconfig offers {found[:1]}): install fonts-noto-cjk")
    return found[1]


def write_drawn_licence(entry, out_dir, copyright_path):
    """The licence of the face a bitmap font or character map is drawn from, beside it."""
    source = drawing_font_file()
    text = licence_text(copyright_path, os.path.basename(source))
    base = os.path.join(out_dir, os.path.splitext(os.path.basename(entry["name"]))[0])
    with open(base + "_LICENSE.txt", "w", encoding="utf-8") as f:
        f.write(f"{entry['name']} is drawn from the glyphs of the font {FACE} ({os.path.basename(source)}); "
                f"it is distributed under the font's licence:\n\n{text}")


def make_ttf(entry, out_dir, source, copyright_path):
    if not source or not os.path.isfile(source):
        raise FontError(f"{entry['name']}: source font {source!r} not found")
    with open(source, "rb") as f:
        magic = f.read(4)
    if magic not in (b"\x00\x01\x00\x00", b"true"):
        raise FontError(f"{source}: not a single TrueType font")
    target = os.path.join(out_dir, entry["name"])
    os.makedirs(os.path.dirname(target), exist_ok=True)
    text = licence_text(copyright_path, os.path.basename(source))
    base = os.path.splitext(target)[0]
    with open(base + "_LICENSE.txt", "w", encoding="utf-8") as f:
        f.write(f"{os.path.basename(target)} is the font {entry['geometry']} ({os.path.basename(source)}), "
                f"unmodified, under its own name; it is distributed under this licence:\n\n{text}")
    shutil.copyfile(source, target + ".partial")
    os.replace(target + ".partial", target)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("manifest")
    ap.add_argument("name")
    ap.add_argument("out_dir")
    ap.add_argument("--source-font")
    ap.add_argument("--licence")
    args = ap.parse_args()
    try:
        entries = read_manifest(args.manifest)
        entry = entries.get(args.name)
        if entry is None:
            raise FontError(f"{args.name} is not in {args.manifest}")
        os.makedirs(args.out_dir, exist_ok=True)
        if not args.licence:
            raise FontError("--licence names no Debian copyright file")
        if entry["kind"] == "bitmap":
            make_bitmap_font(entry, args.out_dir)
            write_drawn_licence(entry, args.out_dir, args.licence)
        elif entry["kind"] == "charmap":
            make_charmap(entry, args.out_dir)
            write_drawn_licence(entry, args.out_dir, args.licence)
        elif entry["kind"] == "ttf":
            make_ttf(entry, args.out_dir, args.source_font, args.licence)
        else:
            raise FontError(f"{args.name}: unknown kind {entry['kind']!r}")
    except (FontError, OSError, ValueError, KeyError) as e:
        sys.exit(f"make_fonts: {e}")


if __name__ == "__main__":
    main()
