#!/usr/bin/env python3
"""Writes the page's service worker from its template: the list of the page's files to keep for
offline play, and a version made of their contents, so that every new build replaces the cache.

    stamp_version.py PAGE_DIR
"""
import hashlib
import json
import sys
from pathlib import Path

KEPT = ["./", "index.html", "coinkeep_page.js", "coinkeep.js", "coinkeep.wasm", "coinkeep_data.js",
        "coinkeep.data", "manifest.webmanifest", "icons/icon-192.png", "icons/icon-512.png"]
TEMPLATE = Path(__file__).resolve().parents[2] / "hosts/web/page/sw.js"


def main():
    page = Path(sys.argv[1])
    digest = hashlib.sha256()
    for name in KEPT[1:]:
        path = page / name
        if not path.is_file():
            sys.exit(f"stamp_version: {path} is missing")
        digest.update(name.encode() + b"\0" + path.read_bytes())
    text = TEMPLATE.read_text(encoding="utf-8")
    text = text.replace("@VERSION@", digest.hexdigest()[:16]).replace("@FILES@", json.dumps(KEPT))
    target = page / "sw.js"
    if not target.is_file() or target.read_text(encoding="utf-8") != text:
        target.write_text(text, encoding="utf-8")


if __name__ == "__main__":
    main()
