#!/usr/bin/env python3
"""Fails when an #include in src/ points up the layer order.

The layers are the top folders of src/ in the order src/CMakeLists.txt adds them (each may include
only itself and the ones before it), and inside src/engine the parts in the order
src/engine/CMakeLists.txt declares them (coinkeep_engine_part NAME [FOLDERS ...]).

Usage: check_includes.py [ROOT]   (ROOT holds src/; default: the repository)
"""
import pathlib
import re
import sys

INCLUDE = re.compile(r'^[ \t]*#[ \t]*include[ \t]+"([^"]+)"', re.M)


def layer_order(cmake_file):
    text = cmake_file.read_text()
    text = re.sub(r"#.*", "", text)
    return re.findall(r"add_subdirectory\(\s*([\w-]+)\s*\)", text)


def engine_parts(cmake_file):
    """Maps each folder of src/engine to the index of its part."""
    if not cmake_file.exists():
        return {}
    text = re.sub(r"#.*", "", cmake_file.read_text())
    parts = {}
    for index, match in enumerate(re.finditer(r"coinkeep_engine_part\(([^)]*)\)", text)):
        words = match.group(1).split()
        name = words[0]
        folders = [name]
        if "FOLDERS" in words:
            folders = []
            for word in words[words.index("FOLDERS") + 1:]:
                if word.isupper():
                    break
                folders.append(word)
        for folder in folders:
            parts[folder] = index
    return parts


def rank(path_parts, layers, parts):
    """The (layer, engine part) rank of a path below src/, or None for a path outside the layers."""
    if not path_parts or path_parts[0] not in layers:
        return None
    layer = layers.index(path_parts[0])
    part = 0
    if path_parts[0] == "engine" and len(path_parts) > 1 and path_parts[1] in parts:
        part = parts[path_parts[1]]
    return (layer, part)


def main():
    root = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).resolve().parent.parent)
    src = root / "src"
    layers = layer_order(src / "CMakeLists.txt")
    parts = engine_parts(src / "engine" / "CMakeLists.txt")
    if not layers:
        print(f"{src / 'CMakeLists.txt'}: no layers found", file=sys.stderr)
        return 2
    faults = []
    checked = 0
    for file in sorted(src.rglob("*")):
        if file.suffix not in (".h", ".cpp") or not file.is_file():
            continue
        own = rank(file.relative_to(src).parts, layers, parts)
        if own is None:
            continue
        checked += 1
        text = file.read_text(errors="replace")
        for match in INCLUDE.finditer(text):
            target = rank(pathlib.PurePosixPath(match.group(1)).parts, layers, parts)
            if target is not None and target > own:
                line = text.count("\n", 0, match.start()) + 1
                faults.append(f"{file.relative_to(root)}:{line}: includes \"{match.group(1)}\", a layer above")
    for fault in faults:
        print(fault)
    if faults:
        print(f"{len(faults)} includes point up the layer order ({' < '.join(layers)})")
        return 1
    print(f"{checked} files include only their own layer and the ones below")
    return 0


if __name__ == "__main__":
    sys.exit(main())
