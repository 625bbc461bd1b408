#!/usr/bin/python3
"""Checks the built pictures against the picture manifest.

Every frame must be in its built sheet with its size, and the sheet's texture must decode with the
archive key and hold some drawing in every frame; every picture file must exist with its size; every
picture with writing must exist in both languages, and the two must differ; no frame name may be in two
shared sheets, since the frame cache knows frames only by name.
"""

import argparse
import os
import plistlib
import struct
import subprocess
import sys


def read_manifest(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for line in f:
            if not line.strip() or line.startswith("#"):
                continue
            name, kind, size, sheet = line.rstrip("\n").split("\t")[:4]
            w, h = (int(v) for v in size.split("x"))
            entries.append((name, kind, w, h, sheet))
    return entries


def picture_size(path):
    """(width, height) of a PNG (of the whole picture, for a cropped one) or baseline/progressive JPEG
    file, None when it is neither."""
    with open(path, "rb") as f:
        data = f.read()
    if data[:8] == b"\x89PNG\r\n\x1a\n":
        # A cropped picture records the size of the whole picture right after its header.
        if data[37:41] == b"ckTr":
            return struct.unpack(">II", data[49:57])
        return struct.unpack(">II", data[16:24])
    if data[:2] == b"\xff\xd8":
        i = 2
        while i + 9 < len(data):
            if data[i] != 0xFF:
                return None
            marker = data[i + 1]
            length = struct.unpack(">H", data[i + 2:i + 4])[0]
            if marker in (0xC0, 0xC1, 0xC2):
                h, w = struct.unpack(">HH", data[i + 5:i + 9])
                return w, h
            i += 2 + length
    return None


def localized_twin(name):
    for a, b in (("_ja", "_zh-tw"), ("_zh-tw", "_ja")):
        if a in name:
            return name.replace(a, b)
    return None


def check(manifest, assets, ck_pack, key):
    errors = []
    entries = read_manifest(manifest)
    sheets = {}
    for name, kind, w, h, sheet in entries:
        if kind == "frame":
            sheets.setdefault(sheet, []).append((name, w, h))
    owner = {}
    for sheet, frames in sheets.items():
        base = os.path.join(assets, sheet)
        try:
            with open(base + ".plist", "rb") as f:
                listed = plistlib.load(f)
        except (OSError, plistlib.InvalidFileException) as e:
            errors.append("%s.plist cannot be read: %s" % (sheet, e))
            continue
        if listed.get("texture") != os.path.basename(sheet) + ".pvr.ccz":
            errors.append("%s.plist names the texture %r" % (sheet, listed.get("texture")))
        if max(listed.get("width", 0), listed.get("height", 0)) > 2048:
            errors.append("%s is larger than 2048 pixels" % sheet)
        verified = subprocess.run([ck_pack, "--key", key, "--verify", base], capture_output=True, text=True)
        covered = {}
        if verified.returncode != 0:
            errors.append("%s does not decode: %s" % (sheet, verified.stderr.strip()))
        else:
            for line in verified.stdout.splitlines():
                fname, _, _, count = line.split("\t")
                covered[fname] = int(count)
        for name, w, h in frames:
            frame = listed.get("frames", {}).get(name)
            if frame is None:
                errors.append("%s is not in %s" % (name, sheet))
                continue
            size = (frame.get("sourceW"), frame.get("sourceH"))
            if size != (w, h):
                errors.append("%s in %s is %s x %s, the manifest says %d x %d" % (name, sheet, *size, w, h))
            if verified.returncode == 0 and covered.get(name, 0) == 0:
                errors.append("%s in %s is empty" % (name, sheet))
            if "img_" not in sheet:
                if name in owner:
                    errors.append("%s is in both %s and %s" % (name, owner[name], sheet))
                owner[name] = sheet
    localized = {(n, s) for n, k, _, _, s in entries}
    for name, kind, w, h, sheet in entries:
        twin = localized_twin(sheet if kind == "frame" else name)
        if twin is not None:
            pair = (name, twin) if kind == "frame" else (twin, sheet)
            if pair not in localized:
                errors.append("%s (%s) has no picture in the other language" % (name, sheet))
        if kind != "file":
            continue
        path = os.path.join(assets, name)
        if not os.path.isfile(path):
            errors.append("%s is missing" % name)
            continue
        size = picture_size(path)
        if size != (w, h):
            errors.append("%s is %s, the manifest says %d x %d" % (name, size, w, h))
        if twin is not None and "_ja" in name and os.path.isfile(os.path.join(assets, twin)):
            with open(path, "rb") as a, open(os.path.join(assets, twin), "rb") as b:
                if a.read() == b.read():
                    errors.append("%s and %s are the same picture" % (name, twin))
    return errors


def main():
    parser = argparse.ArgumentParser()
    parser.add_argument("--manifest", required=True)
    parser.add_argument("--assets", required=True)
    parser.add_argument("--ck-pack", required=True)
    parser.add_argument("--key", required=True)
    args = parser.parse_args()
    errors = check(args.manifest, args.assets, args.ck_pack, args.key)
    for e in errors:
        print(e, file=sys.stderr)
    return 1 if errors else 0


if __name__ == "__main__":
    sys.exit(main())
