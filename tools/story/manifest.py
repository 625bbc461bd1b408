"""Reads the story manifest: one asset a line, columns name, kind, size, screens separated by spaces.

Kinds: "frame:<sheet>" (a picture packed into that scenario sheet), "image" (a picture shipped as its own
file), "sheet" (a packed sheet), "scenario" (a scenario file). Sizes are WxH in design units, or "-".
"""

from dataclasses import dataclass


@dataclass(frozen=True)
class Entry:
    name: str
    kind: str
    width: int
    height: int
    screens: str

    @property
    def sheet(self):
        return self.kind.split(":", 1)[1] if self.kind.startswith("frame:") else None


def read_manifest(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for number, line in enumerate(f, 1):
            line = line.strip()
            if not line or line.startswith("#"):
                continue
            fields = line.split()
            if len(fields) != 4:
                raise ValueError(f"{path}:{number}: expected 4 columns, got {len(fields)}")
            name, kind, size, screens = fields
            width = height = 0
            if size != "-":
                w, h = size.split("x")
                width, height = int(w), int(h)
            entries.append(Entry(name, kind, width, height, screens))
    return entries
