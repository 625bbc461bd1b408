#!/usr/bin/python3
"""Draws every picture of the picture manifest.

    generate.py --manifest pictures.tsv --plan PLAN.cmake --out OUT --work WORK
        writes the build plan (which files the drawing makes, per sheet) for CMake to include.
    generate.py --manifest pictures.tsv --out OUT --work WORK --stamp STAMP [--jobs 2]
        draws them: sheet frames to WORK/sheets/<sheet>/<name>, picture files to OUT/<name> (those
        that are mostly transparent margin cropped to their drawing, with a record of the crop), JPEG
        pictures as PNG to WORK/jpeg/<name>.png (converted by the build), one contact sheet per sheet
        to WORK/contact/. A file is only rewritten when its bytes change, so the packing of unchanged
        sheets is not redone.

Manifest lines: name, kind (frame or file), size WxH in design units, sheet ("-" for files), screens;
tab separated, "#" starts a comment line.
"""

import argparse
import io
import multiprocessing
import os
import struct
import sys
import zlib

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

from pictures import paint  # noqa: E402
from style import text  # noqa: E402


class Entry:
    def __init__(self, name, kind, w, h, sheet):
        self.name, self.kind, self.w, self.h, self.sheet = name, kind, w, h, sheet

    @property
    def lang(self):
        where = self.sheet if self.kind == "frame" else self.name
        if "zh-tw" in where:
            return "zh-tw"
        if "_ja" in where:
            return "ja"
        return None

    def source(self, out, work):
        """Where the drawing goes."""
        if self.kind == "frame":
            return os.path.join(work, "sheets", self.sheet, self.name)
        if self.name.endswith(".jpg"):
            return os.path.join(work, "jpeg", self.name[:-4] + ".png")
        return os.path.join(out, self.name)


def read_manifest(path):
    entries = []
    seen = set()
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line.strip() or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) < 4:
                raise SystemExit("%s:%d: expected name, kind, size, sheet" % (path, number))
            name, kind, size, sheet = cols[:4]
            w, h = (int(v) for v in size.split("x"))
            if kind not in ("frame", "file") or (kind == "frame") == (sheet == "-"):
                raise SystemExit("%s:%d: a frame names its sheet, a file has \"-\"" % (path, number))
            key = (name, sheet)
            if key in seen:
                raise SystemExit("%s:%d: %s is listed twice" % (path, number, name))
            seen.add(key)
            entries.append(Entry(name, kind, w, h, sheet))
    return entries


def drawn_box(surface):
    """(left, top, right, bottom) of the pixels that are not fully transparent, None when none is."""
    surface.flush()
    w, h, stride = surface.get_width(), surface.get_height(), surface.get_stride()
    data = bytes(surface.get_data())
    top = bottom = None
    left, right = w, 0
    for y in range(h):
        alpha = data[y * stride + 3:y * stride + w * 4:4]  # ARGB32 in native (little endian) order
        if not any(alpha):
            continue
        if top is None:
            top = y
        bottom = y + 1
        left = min(left, len(alpha) - len(alpha.lstrip(b"\0")))
        right = max(right, len(alpha.rstrip(b"\0")))
    return None if top is None else (left, top, right, bottom)


def png_chunk(kind, data):
    return struct.pack(">I", len(data)) + kind + data + struct.pack(">I", zlib.crc32(kind + data))


def crop_record(png, left, top, full_w, full_h):
    """The PNG with the engine's crop record ("ckTr": left, top, full width, full height) after its
    header chunk."""
    header_end = 8 + 25
    return png[:header_end] + png_chunk(b"ckTr", struct.pack(">IIII", left, top, full_w, full_h)) + png[header_end:]


def render(entry):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, entry.w, entry.h)
    ctx = cairo.Context(surface)
    paint(ctx, entry.name, entry.w, entry.h, entry.lang)
    box = drawn_box(surface) if entry.kind == "file" and entry.name.endswith(".png") else None
    if box:
        left, top, right, bottom = box
        if (right - left) * (bottom - top) * 2 <= entry.w * entry.h:
            # Mostly margin (a panel laid over a page, say): only the drawn pixels are kept, with the
            # record of where they lie, and the game still shows the picture at its full size.
            cropped = cairo.ImageSurface(cairo.FORMAT_ARGB32, right - left, bottom - top)
            crop_ctx = cairo.Context(cropped)
            crop_ctx.set_source_surface(surface, -left, -top)
            crop_ctx.set_operator(cairo.OPERATOR_SOURCE)
            crop_ctx.paint()
            buf = io.BytesIO()
            cropped.write_to_png(buf)
            return crop_record(buf.getvalue(), left, top, entry.w, entry.h)
    buf = io.BytesIO()
    surface.write_to_png(buf)
    return buf.getvalue()


def write_if_changed(path, data):
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return False
    except FileNotFoundError:
        pass
    os.makedirs(os.path.dirname(path), exist_ok=True)
    temp = path + ".tmp"
    with open(temp, "wb") as f:
        f.write(data)
    os.replace(temp, path)
    return True


def draw_one(job):
    entry, out, work = job
    try:
        data = render(entry)
    except Exception as e:  # report which picture failed, then fail the build
        return entry.name, "%s: %s" % (entry.name, e)
    write_if_changed(entry.source(out, work), data)
    return entry.name, None


def contact_sheet(sheet, entries, out, work):
    """All frames of one sheet side by side on a checkerboard, each with its name, to look at."""
    cell, label = 220, 22
    cols = 5
    rows = (len(entries) + cols - 1) // cols
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, cols * cell, rows * (cell + label))
    ctx = cairo.Context(surface)
    ctx.set_source_rgb(0.93, 0.93, 0.93)
    ctx.paint()
    for i, e in enumerate(entries):
        x, y = (i % cols) * cell, (i // cols) * (cell + label)
        for cy in range(0, cell, 16):
            for cx in range(0, cell, 16):
                if (cx + cy) // 16 % 2:
                    ctx.rectangle(x + cx, y + cy, 16, 16)
        ctx.set_source_rgb(0.82, 0.82, 0.82)
        ctx.fill()
        with open(e.source(out, work), "rb") as f:
            png = f.read()
        picture = cairo.ImageSurface.create_from_png(io.BytesIO(png))
        left, top = struct.unpack(">II", png[41:49]) if png[37:41] == b"ckTr" else (0, 0)
        scale = min((cell - 8) / e.w, (cell - 8) / e.h, 1.0)
        ctx.save()
        ctx.translate(x + (cell - e.w * scale) / 2, y + (cell - e.h * scale) / 2)
        ctx.scale(scale, scale)
        ctx.set_source_surface(picture, left, top)
        ctx.paint()
        ctx.restore()
        text(ctx, e.name, x + cell / 2, y + cell + label / 2, 13, fill="#202020", outline=None,
             max_width=cell - 6)
    path = os.path.join(work, "contact", sheet.replace("/", "_") + ".png")
    os.makedirs(os.path.dirname(path), exist_ok=True)
    surface.write_to_png(path)


def write_plan(entries, out, work, path):
    """CMake lists: PICTURE_SHEETS, PICTURE_SHEET_<n> (the frames' drawings), PICTURE_FILES (drawn
    straight into OUT), PICTURE_JPEGS (pairs of drawing and final name)."""
    sheets = []
    lines = []
    for e in entries:
        if e.kind == "frame" and e.sheet not in sheets:
            sheets.append(e.sheet)
    lines.append("set(PICTURE_SHEETS %s)" % " ".join(sheets))
    for i, sheet in enumerate(sheets):
        files = [e.source(out, work) for e in entries if e.sheet == sheet]
        lines.append("set(PICTURE_SHEET_%d_NAME %s)" % (i, sheet))
        lines.append("set(PICTURE_SHEET_%d %s)" % (i, " ".join(files)))
    files = [e.source(out, work) for e in entries if e.kind == "file" and not e.name.endswith(".jpg")]
    lines.append("set(PICTURE_FILES %s)" % " ".join(files))
    jpegs = []
    for e in entries:
        if e.kind == "file" and e.name.endswith(".jpg"):
            jpegs += [e.source(out, work), os.path.join(out, e.name)]
    lines.append("set(PICTURE_JPEGS %s)" % " ".join(jpegs))
    text_out = "\n".join(lines) + "\n"
    try:
        with open(path, encoding="utf-8") as f:
            if f.read() == text_out:
                return
    except FileNotFoundError:
        pass
    with open(path, "w", encoding="utf-8") as f:
        f.write(text_out)


def main():
    parser = argparse.ArgumentParser(description=__doc__, formatter_class=argparse.RawDescriptionHelpFormatter)
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--work", required=True)
    parser.add_argument("--plan")
    parser.add_argument("--stamp")
    parser.add_argument("--jobs", type=int, default=2)
    parser.add_argument("--only", help="draw only the pictures whose name contains this text")
    args = parser.parse_args()
    entries = read_manifest(args.manifest)
    if args.plan:
        write_plan(entries, args.out, args.work, args.plan)
        return 0
    todo = [e for e in entries if not args.only or args.only in e.name]
    jobs = [(e, args.out, args.work) for e in todo]
    failures = []
    with multiprocessing.Pool(max(1, args.jobs)) as pool:
        for name, error in pool.imap_unordered(draw_one, jobs, chunksize=4):
            if error:
                failures.append(error)
    if failures:
        for f in failures:
            print("generate.py: " + f, file=sys.stderr)
        return 1
    if not args.only:
        by_sheet = {}
        for e in entries:
            by_sheet.setdefault(e.sheet if e.kind == "frame" else "files", []).append(e)
        with multiprocessing.Pool(max(1, args.jobs)) as pool:
            pool.starmap(contact_sheet, [(s, es, args.out, args.work) for s, es in by_sheet.items()])
    if args.stamp:
        with open(args.stamp, "w") as f:
            f.write("%d pictures\n" % len(todo))
    return 0


if __name__ == "__main__":
    sys.exit(main())
