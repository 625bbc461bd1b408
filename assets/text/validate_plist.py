"""Copies one text table or name dictionary into the asset tree after checking that the game can read it:
an XML property list with a dictionary root whose values have the types the game looks up. A file that
fails is not copied, so a broken table stops the build instead of shipping as an empty one.

usage: validate_plist.py table|names SOURCE OUTPUT
"""

import os
import plistlib
import sys
from xml.parsers.expat import ExpatError

# Name dictionary entries: arrays of texts, except the medal kinds (integers) and the item entries (one
# array of texts per area).
NAME_ENTRIES = {
    "castleName": str, "castleDetail": str, "areaName": str, "monsterName": str, "monsterDetail": str,
    "itemName": list, "itemDetail": list, "medal": str, "medalType": int, "story": str,
}


def is_text(value):
    return isinstance(value, str) and "\n" not in value


def faults_of_table(root):
    return [f"'{key}' is not a text, or holds a real line break (they are written as backslash-n)"
            for key, value in root.items() if not is_text(value)]


def faults_of_names(root):
    faults = [f"'{key}' is missing" for key in NAME_ENTRIES if key not in root]
    for key, value in root.items():
        kind = NAME_ENTRIES.get(key)
        if kind is None:
            faults.append(f"'{key}' is not a name dictionary entry")
        elif not isinstance(value, list) or not value:
            faults.append(f"'{key}' is not a non-empty array")
        elif kind is int:
            if not all(isinstance(v, int) and not isinstance(v, bool) for v in value):
                faults.append(f"'{key}' holds a value that is not an integer")
        elif kind is list:
            if not all(isinstance(v, list) and v and all(is_text(s) for s in v) for v in value):
                faults.append(f"'{key}' is not an array of arrays of one-line texts")
        elif not all(is_text(v) for v in value):
            faults.append(f"'{key}' holds a value that is not a one-line text")
    return faults


def main(argv):
    if len(argv) != 4 or argv[1] not in ("table", "names"):
        print(__doc__, file=sys.stderr)
        return 2
    kind, source, output = argv[1:]
    with open(source, "rb") as f:
        data = f.read()
    try:
        root = plistlib.loads(data, fmt=plistlib.FMT_XML)
    except (plistlib.InvalidFileException, ExpatError, ValueError) as e:
        print(f"{source}: not a readable XML property list: {e}", file=sys.stderr)
        return 1
    if not isinstance(root, dict):
        faults = ["the root is not a dictionary"]
    else:
        faults = faults_of_table(root) if kind == "table" else faults_of_names(root)
    for fault in faults:
        print(f"{source}: {fault}", file=sys.stderr)
    if faults:
        return 1
    os.makedirs(os.path.dirname(output), exist_ok=True)
    partial = output + ".partial"
    with open(partial, "wb") as f:
        f.write(data)
    os.replace(partial, output)
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
