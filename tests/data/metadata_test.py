#!/usr/bin/env python3
"""Checks that what a distribution reads about the game agrees with itself and with the program: the
metainfo's releases are the changelog's, its newest is the build's version and the program's; each
screenshot it lists is a picture in the tree at the size it states; the desktop entry's names, icon and
file name are the metainfo's; the manual page is well-formed, of this version, and describes every
option the program's --help prints.

    metadata_test.py --metainfo FILE --changelog CHANGELOG.md --version X.Y.Z --desktop FILE --root DIR
                     [--program BINARY --man coinkeep.6]
"""

import argparse
import configparser
import os
import re
import struct
import subprocess
import sys
import xml.etree.ElementTree as ET

LANG = "{http://www.w3.org/XML/1998/namespace}lang"
# Where the metainfo's screenshot addresses point: the tree's main branch, file by file.
SCREENSHOT_BASE = "https://raw.githubusercontent.com/coinkeep/coinkeep/main/"

faults = []


def fault(message):
    faults.append(message)


def png_size(path):
    with open(path, "rb") as f:
        head = f.read(24)
    if head[:8] != b"\x89PNG\r\n\x1a\n":
        return None
    return struct.unpack(">II", head[16:24])


def check_releases(component, changelog, version):
    headings = re.findall(r"^## \[(\d+\.\d+\.\d+)\] - (\d{4}-\d{2}-\d{2})$", changelog, re.M)
    releases = [(r.get("version"), r.get("date")) for r in component.iter("release")]
    if releases != headings:
        fault(f"the metainfo's releases {releases} are not the changelog's {headings}")
    if not releases or releases[0][0] != version:
        fault(f"the newest release of the metainfo is not the build's version {version}")
    for release in component.iter("release"):
        if release.find("description") is None:
            fault(f"release {release.get('version')} has no description")


def check_screenshots(component, root):
    shots = component.findall("screenshots/screenshot")
    if not shots:
        fault("the metainfo lists no screenshot")
    for shot in shots:
        image = shot.find("image")
        url = image.text.strip()
        if not url.startswith(SCREENSHOT_BASE):
            fault(f"{url} is not a file of the tree")
            continue
        path = os.path.join(root, url[len(SCREENSHOT_BASE):])
        if not os.path.isfile(path):
            fault(f"{url}: {os.path.relpath(path, root)} is not in the tree")
            continue
        stated = (int(image.get("width", 0)), int(image.get("height", 0)))
        if png_size(path) != stated:
            fault(f"{os.path.relpath(path, root)} is {png_size(path)}, the metainfo says {stated}")
        if shot.find("caption") is None:
            fault(f"the screenshot {url} has no caption")


def check_desktop_entry(component, desktop):
    entry = configparser.ConfigParser(interpolation=None)
    entry.optionxform = str
    entry.read(desktop, encoding="utf-8")
    section = entry["Desktop Entry"]
    names = {n.get(LANG): n.text for n in component.findall("name")}
    for key, lang in (("Name", None), ("Name[ja]", "ja"), ("Name[zh_TW]", "zh-TW")):
        if section.get(key) != names.get(lang):
            fault(f"the desktop entry's {key} {section.get(key)!r} is not the metainfo's {names.get(lang)!r}")
    if component.findtext("launchable") != os.path.basename(desktop):
        fault(f"the metainfo launches {component.findtext('launchable')!r}, not {os.path.basename(desktop)}")
    if component.findtext("icon") != section.get("Icon"):
        fault(f"the metainfo's icon {component.findtext('icon')!r} is not the desktop entry's")
    for key in ("Keywords", "Keywords[ja]", "Keywords[zh_TW]"):
        if not section.get(key):
            fault(f"the desktop entry has no {key}")


def check_man_page(program, man, version):
    help_text = subprocess.run([program, "--help"], capture_output=True, text=True, check=True).stdout
    printed = subprocess.run([program, "--version"], capture_output=True, text=True, check=True).stdout
    if printed.strip() != f"coinkeep {version}":
        fault(f"--version prints {printed.strip()!r}, the build's version is {version}")
    with open(man, encoding="utf-8") as f:
        source = f.read()
    title = [line for line in source.splitlines() if line.startswith(".TH ")]
    if len(title) != 1 or f'"coinkeep {version}"' not in title[0]:
        fault(f"the manual page's title line {title} is not of version {version}")
    lint = subprocess.run(["groff", "-man", "-z", "-ww", "-Tutf8", man], capture_output=True, text=True,
                          env=dict(os.environ, LC_ALL="C.UTF-8"))
    if lint.returncode != 0 or lint.stderr.strip():
        fault(f"groff warns of the manual page: {lint.stderr.strip()}")
    plain = re.sub(r"\\f[BIRP]", "", source).replace("\\-", "-")
    for option in sorted(set(re.findall(r"(?<![\w-])--?[a-zA-Z][\w-]*", help_text))):
        if not re.search(r"(?<![\w-])" + re.escape(option) + r"(?![\w-])", plain):
            fault(f"the manual page does not describe {option}")


def main():
    parser = argparse.ArgumentParser()
    for name in ("--metainfo", "--changelog", "--version", "--desktop", "--root"):
        parser.add_argument(name, required=True)
    parser.add_argument("--program")
    parser.add_argument("--man")
    args = parser.parse_args()
    component = ET.parse(args.metainfo).getroot()
    with open(args.changelog, encoding="utf-8") as f:
        changelog = f.read()
    check_releases(component, changelog, args.version)
    check_screenshots(component, args.root)
    check_desktop_entry(component, args.desktop)
    if args.program and args.man:
        check_man_page(args.program, args.man, args.version)
    for message in faults:
        print(f"FAILED: {message}")
    if not faults:
        print("ok: the metainfo, the changelog, the desktop entry and the manual page agree")
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
