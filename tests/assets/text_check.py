"""Checks the text tables and name dictionaries of both languages against each other, against the key
inventory assets/text/keys.txt, against the rules of the game their texts describe and against the places
where the game shows them.

usage: text_check.py PLIST_DIR KEYS_FILE SOURCE_DIR PICTURE_MANIFEST GLOSSARY

PLIST_DIR holds strings_ja.plist, strings_zh-tw.plist, name_ja.plist and name_zh-tw.plist; SOURCE_DIR is
the game's src/ folder, scanned for keys the code asks for by name; PICTURE_MANIFEST is the picture
inventory in which every medal picture must exist; GLOSSARY is the list of fixed names, which must hold
every castle, area, monster and shop monster name. Prints one line per fault and exits non-zero when there
is any.
"""

import os
import plistlib
import re
import sys
import unicodedata
from xml.parsers.expat import ExpatError

LOCALES = ("ja", "zh-tw")
# Japanese texts are drawn with a Japanese font and Chinese ones with a traditional Chinese font: each
# text must stay inside the character set its font is made for.
CHARSETS = {"ja": "shift_jis", "zh-tw": "big5"}
PRINTF = re.compile(r"%(?:%|[-+ #0]*\d*(?:\.\d+)?(?:hh|h|ll|l|z)?[diouxXfFeEgGsc@])")
NUMBER = re.compile(r"\d{1,3}(?:,\d{3})+(?:\.\d+)?|\d+(?:\.\d+)?")
# The widest value each conversion can take: coin amounts are grouped 64-bit numbers.
WIDEST = {"%s": "18,446,744,073,709,551,615", "%d": "-2147483648"}

CASTLES, AREAS, ITEMS, MEDALS, CHAPTERS = 7, 12, 3, 27, 17
# Medal pictures "rim00.png" to "rim03.png" are the kinds a regular medal can have; "rim04.png" is
# kept for the counter-stop medals.
MEDAL_KINDS = 4

# Name dictionary: entry, shape (count, or (count, inner count)), room (full-width characters a line,
# lines) where the game shows it.
NAME_SHAPES = {
    "castleName": (CASTLES, (12, 1)),
    "castleDetail": (CASTLES, (13, 4)),
    "areaName": (AREAS, (8, 1)),
    "monsterName": (AREAS, (9, 1)),
    "monsterDetail": (AREAS, (13, 3)),
    "itemName": ((AREAS, ITEMS), (12, 1)),
    "itemDetail": ((AREAS, ITEMS), (13, 4)),
    "medal": (MEDALS, (14, 3)),
    "story": (CHAPTERS, (11, 1)),
}

# The numbers each medal's condition must state, from the medal rules: tap runs of 50, 100 and 200 and
# 100 runs of each; castle levels 2 and 4 (one level per build); 5 and 10 areas opened; areas of 100
# monsters 1, 5, 10 and 12 times; areas with all 3 shop monsters 5, 10 and 12 times; 50000, 500000 and
# 50000000 coins from 1 tap; balances of 10^8 and 10^16; 5, 10, 15, 20 and 24 medals.
MEDAL_NUMBERS = [
    [50], [100], [200], [50, 100], [100, 100], [100, 200], [2], [4], [5], [10],
    [1, 100], [5, 100], [10, 100], [3, 5], [3, 10],
    [1, 50000], [1, 500000], [1, 50000000], [100000000], [10000000000000000],
    [5], [10], [15], [20], [24], [12, 100], [3, 12],
]
# One castle tap's coins and the income bonus by castle level, which the castle texts state.
CASTLE_NUMBERS = [[1, 1.0], [10, 1.1], [100, 1.2], [1000, 1.5], [100000, 2.0], [1000000, 2.5], [10000000, 3.0]]
# The income factor of each shop monster, which its text states.
ITEM_NUMBERS = [[2], [5], [100]]


def width(line):
    """Width in full-width characters: wide and ambiguous characters count 1, the rest a half."""
    return sum(1.0 if unicodedata.east_asian_width(c) in "WFA" else 0.5 for c in line)


def numbers(text):
    """The numbers written in a text, grouping commas removed, in ascending order."""
    return sorted(float(n.replace(",", "")) for n in NUMBER.findall(text))


def load_plist(path, faults):
    try:
        with open(path, "rb") as f:
            return plistlib.load(f)
    except (OSError, plistlib.InvalidFileException, ExpatError, ValueError) as e:
        faults.append(f"{path}: unreadable: {e}")
        return None


def read_keys(path, faults):
    """keys.txt as {key: (fit, placeholders)}."""
    keys = {}
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, 1):
            line = line.rstrip("\n")
            if not line or line.startswith("#"):
                continue
            cols = line.split("\t")
            if len(cols) != 4 or not all(cols):
                faults.append(f"keys.txt:{n}: expected key, fit, placeholders and screen separated by tabs")
                continue
            key, fit, placeholders, _ = cols
            if key in keys:
                faults.append(f"keys.txt:{n}: '{key}' listed twice")
            if not re.fullmatch(r"\d+x\d+|\d+B", fit):
                faults.append(f"keys.txt:{n}: fit '{fit}' is neither WxL nor NB")
                continue
            keys[key] = (fit, [] if placeholders == "-" else placeholders.split())
    return keys


def check_stored_text(where, text, faults):
    """Faults of a stored text as such: line breaks are written as backslash-n and nothing else is
    escaped."""
    if "\n" in text or "\r" in text:
        faults.append(f"{where}: holds a real line break instead of backslash-n")
    if re.search(r"\\(?!n)", text):
        faults.append(f"{where}: holds a backslash that is not part of backslash-n")


def check_fit(where, text, fit, faults):
    lines = text.split("\\n")
    max_width, max_lines = fit
    if len(lines) > max_lines:
        faults.append(f"{where}: {len(lines)} lines, room for {max_lines}")
    for line in lines:
        if width(line) > max_width:
            faults.append(f"{where}: line '{line}' is {width(line)} wide, room for {max_width}")


def check_charset(where, text, locale, faults):
    for c in set(text):
        try:
            c.encode(CHARSETS[locale])
        except UnicodeEncodeError:
            faults.append(f"{where}: '{c}' (U+{ord(c):04X}) is outside the {locale} font's character set")


def check_tables(tables, keys, faults):
    key_sets = {loc: set(t) for loc, t in tables.items()}
    for loc, ks in key_sets.items():
        for key in sorted(set(keys) - ks):
            faults.append(f"strings_{loc}: '{key}' of keys.txt is missing")
        for key in sorted(ks - set(keys)):
            faults.append(f"strings_{loc}: '{key}' is not listed in keys.txt")
    for key, (fit, declared) in keys.items():
        for loc, table in tables.items():
            text = table.get(key)
            if text is None:
                continue
            where = f"strings_{loc}['{key}']"
            if not isinstance(text, str):
                faults.append(f"{where}: not a string")
                continue
            if not text.strip():
                faults.append(f"{where}: empty")
            check_stored_text(where, text, faults)
            check_charset(where, text, loc, faults)
            found = PRINTF.findall(text)
            if found != declared:
                faults.append(f"{where}: placeholders {found}, expected {declared}")
            if fit.endswith("B"):
                filled = text
                for p in declared:
                    filled = filled.replace(p, WIDEST.get(p, p), 1)
                size = len(filled.replace("\\n", "\n").encode("utf-8"))
                if size > int(fit[:-1]):
                    faults.append(f"{where}: {size} bytes when filled, room for {fit[:-1]}")
            else:
                w, n = fit.split("x")
                check_fit(where, text, (float(w), int(n)), faults)


def flatten(value, shape, where, faults):
    """The strings of a name-dictionary entry, with their positions, or faults when the shape differs."""
    count, inner = shape if isinstance(shape, tuple) else (shape, None)
    if not isinstance(value, list) or len(value) != count:
        faults.append(f"{where}: expected an array of {count}")
        return []
    out = []
    for i, v in enumerate(value):
        if inner is None:
            out.append(((i,), v))
        elif not isinstance(v, list) or len(v) != inner:
            faults.append(f"{where}[{i}]: expected an array of {inner}")
        else:
            out.extend(((i, j), s) for j, s in enumerate(v))
    return out


# Name dictionary entries whose names are fixed in the glossary.
GLOSSARY_ENTRIES = ("castleName", "areaName", "monsterName", "itemName")


def check_names(names, loc, medal_pictures, glossary, faults):
    file = f"name_{loc}"
    if not isinstance(names, dict):
        faults.append(f"{file}: the root is not a dictionary")
        return
    expected_keys = set(NAME_SHAPES) | {"medalType"}
    for key in sorted(set(names) ^ expected_keys):
        faults.append(f"{file}: '{key}' " + ("is unexpected" if key in names else "is missing"))
    for key, (shape, (max_width, max_lines)) in NAME_SHAPES.items():
        if key not in names:
            continue
        entries = flatten(names[key], shape, f"{file}['{key}']", faults)
        seen = {}
        for pos, text in entries:
            where = f"{file}['{key}']{list(pos)}"
            if not isinstance(text, str) or not text.strip():
                faults.append(f"{where}: not a text")
                continue
            check_stored_text(where, text, faults)
            check_charset(where, text, loc, faults)
            check_fit(where, text, (max_width, max_lines), faults)
            if text in seen and key != "medal":
                faults.append(f"{where}: same text as {list(seen[text])}")
            seen.setdefault(text, pos)
            if key in GLOSSARY_ENTRIES and text not in glossary:
                faults.append(f"{where}: '{text}' is not in the glossary")
            expected = {"medal": lambda p: MEDAL_NUMBERS[p[0]],
                        "castleDetail": lambda p: CASTLE_NUMBERS[p[0]],
                        "itemDetail": lambda p: ITEM_NUMBERS[p[1]]}.get(key)
            if expected and numbers(text) != sorted(float(n) for n in expected(pos)):
                faults.append(f"{where}: states the numbers {numbers(text)}, the rules say {expected(pos)}")
    types = names.get("medalType")
    if types is not None:
        if not isinstance(types, list) or len(types) != MEDALS:
            faults.append(f"{file}['medalType']: expected an array of {MEDALS}")
        else:
            for i, t in enumerate(types):
                if not isinstance(t, int) or isinstance(t, bool) or not 0 <= t < MEDAL_KINDS:
                    faults.append(f"{file}['medalType'][{i}]: {t!r} is not a medal kind 0-{MEDAL_KINDS - 1}")
                elif f"rim{t:02d}.png" not in medal_pictures:
                    faults.append(f"{file}['medalType'][{i}]: picture rim{t:02d}.png is not in the manifest")


def keys_in_code(source_dir):
    """Text keys the code passes to getString by name, with the file that asks."""
    asked = {}
    call = re.compile(r'getString\(\s*"([^"\\]+)"\s*\)')
    for root, _, files in os.walk(source_dir):
        for name in files:
            if name.endswith((".cpp", ".h")):
                path = os.path.join(root, name)
                with open(path, encoding="utf-8", errors="replace") as f:
                    for key in call.findall(f.read()):
                        asked.setdefault(key, os.path.relpath(path, source_dir))
    return asked


def medal_pictures_of(manifest):
    with open(manifest, encoding="utf-8") as f:
        return {line.split()[0] for line in f if line.strip() and not line.startswith("#")}


def main(argv):
    if len(argv) != 6:
        print(__doc__)
        return 2
    plist_dir, keys_file, source_dir, manifest, glossary_file = argv[1:]
    faults = []
    keys = read_keys(keys_file, faults)
    tables = {}
    for loc in LOCALES:
        table = load_plist(os.path.join(plist_dir, f"strings_{loc}.plist"), faults)
        if isinstance(table, dict):
            tables[loc] = table
        elif table is not None:
            faults.append(f"strings_{loc}: the root is not a dictionary")
    check_tables(tables, keys, faults)
    for key, path in sorted(keys_in_code(source_dir).items()):
        if key not in keys:
            faults.append(f"{path} asks for the text '{key}', which keys.txt does not list")
    pictures = medal_pictures_of(manifest)
    with open(glossary_file, encoding="utf-8") as f:
        glossary = f.read()
    for loc in LOCALES:
        names = load_plist(os.path.join(plist_dir, f"name_{loc}.plist"), faults)
        if names is not None:
            check_names(names, loc, pictures, glossary, faults)
    for fault in faults:
        print(fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
