#!/usr/bin/env python3
"""Writes the AppStream metainfo: the template with its "@RELEASES@" line replaced by one <release>
per release section of the changelog ("## [X.Y.Z] - YYYY-MM-DD"), newest first, each with the
section's text as its description. "Unreleased" is left out.

    make_metainfo.py CHANGELOG.md TEMPLATE.xml.in OUT.xml

The section's Markdown is kept simple: paragraphs, "- " lists (a line indented under an item goes on
with it) and "### " subheadings, which become paragraphs; `code` loses its backquotes.
"""

import os
import re
import sys
from xml.sax.saxutils import escape

RELEASE = re.compile(r"^## \[(\d+\.\d+\.\d+)\] - (\d{4}-\d{2}-\d{2})$")


class ChangelogError(Exception):
    pass


def releases(text):
    """(version, date, lines of the section) for every release section, in the file's order."""
    found = []
    current = None
    for number, line in enumerate(text.splitlines(), 1):
        if line.startswith("## "):
            match = RELEASE.match(line)
            if match:
                current = (match.group(1), match.group(2), [])
                found.append(current)
            elif line.strip() == "## Unreleased":
                current = None
            else:
                raise ChangelogError(f"line {number}: a section heading is '## [X.Y.Z] - YYYY-MM-DD' "
                                     f"or '## Unreleased': {line!r}")
        elif current is not None:
            current[2].append(line)
    if not found:
        raise ChangelogError("no release section")
    return found


def inline(text):
    return escape(text.replace("`", ""))


def description(lines):
    """The AppStream description elements of a section's Markdown lines."""
    blocks = []  # ("p", text) or ("ul", [item, ...])
    paragraph = None
    for line in lines + [""]:
        stripped = line.strip()
        if not stripped:
            paragraph = None
            continue
        if stripped.startswith("### "):
            blocks.append(("p", stripped[4:]))
            paragraph = None
        elif stripped.startswith("- "):
            if not blocks or blocks[-1][0] != "ul" or paragraph is not None:
                blocks.append(("ul", []))
            blocks[-1][1].append(stripped[2:])
            paragraph = None
        elif line.startswith(" ") and blocks and blocks[-1][0] == "ul" and paragraph is None:
            blocks[-1][1][-1] += " " + stripped
        elif paragraph is not None:
            blocks[paragraph] = ("p", blocks[paragraph][1] + " " + stripped)
        else:
            blocks.append(("p", stripped))
            paragraph = len(blocks) - 1
    out = []
    for kind, content in blocks:
        if kind == "p":
            out.append(f"<p>{inline(content)}</p>")
        else:
            out.append("<ul>")
            out.extend(f"  <li>{inline(item)}</li>" for item in content)
            out.append("</ul>")
    return out


def release_elements(text):
    out = []
    for version, date, lines in releases(text):
        out.append(f'    <release version="{version}" date="{date}">')
        body = description(lines)
        if body:
            out.append("      <description>")
            out.extend("        " + line for line in body)
            out.append("      </description>")
        out.append("    </release>")
    return "\n".join(out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    changelog, template, target = sys.argv[1:]
    try:
        with open(changelog, encoding="utf-8") as f:
            elements = release_elements(f.read())
    except ChangelogError as e:
        sys.exit(f"{changelog}: {e}")
    with open(template, encoding="utf-8") as f:
        text = f.read()
    if text.count("@RELEASES@\n") != 1:
        sys.exit(f"{template}: expected one line '@RELEASES@'")
    partial = target + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        f.write(text.replace("@RELEASES@\n", elements + "\n"))
    os.replace(partial, target)
    return 0


if __name__ == "__main__":
    sys.exit(main())
