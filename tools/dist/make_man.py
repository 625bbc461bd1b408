#!/usr/bin/env python3
"""Writes the manual page coinkeep(6) from what `coinkeep --help` prints and a template that holds
the sections --help has no room for.

    make_man.py --program BINARY --template coinkeep.6.in --out coinkeep.6 [--define NAME=VALUE]...

The help text is read as: "usage:" lines (and "or:" lines and lines indented under them) for the
synopsis; the lines up to the first blank one for the description; then option lines, indented, the
option and its arguments, two spaces or more, and what it does (a line indented further goes on with
the option above it). An unindented line ending in ":" starts a section of its own, named by it ("Exit
status:", say), whose indented lines are read the same way or as entries ("  0   the run ended");
any other lines are paragraphs. The template's "@SYNOPSIS@", "@DESCRIPTION@" and "@OPTIONS@" lines
are replaced by the man page markup of those parts, and every "@NAME@" of a --define by its value
(the version; the date, the release's, so that two builds write the same page). Fails when the help
text has no usage line or no option.
"""

import argparse
import os
import re
import subprocess
import sys

OPTION = re.compile(r"^(\s+)(-\S.*?)(?:\s{2,}(\S.*))?$")


class HelpError(Exception):
    pass


def roff_text(text, literal=False):
    """Text for a man page line: backslashes escaped, no line starting with a control character, and
    every dash of an option ("--data-dir") as \\-, so that it is shown and copied as the minus sign
    the program reads rather than a hyphen; a literal (an option's argument) has every dash so."""
    text = text.replace("\\", "\\e")
    if literal:
        text = text.replace("-", "\\-")
    else:
        text = re.sub(r"(?<![\w-])(-{1,2}\w[\w-]*|--(?![\w-]))", lambda m: m.group(0).replace("-", "\\-"), text)
    if text.startswith((".", "'")):
        text = "\\&" + text
    return text


def roff_term(term):
    """An option with its arguments: the option in bold, the words after it in italics, with
    alternatives separated by ", " each treated alike."""
    parts = []
    for alternative in term.split(", "):
        words = alternative.split()
        if not words:
            continue
        option, equals, value = words[0].partition("=")
        marked = [f"\\fB{roff_text(option, literal=True)}\\fR"
                  + (f"=\\fI{roff_text(value, literal=True)}\\fR" if equals else "")]
        marked += [f"\\fI{roff_text(word, literal=True)}\\fR" for word in words[1:]]
        parts.append(" ".join(marked))
    return ", ".join(parts)


ENTRY = re.compile(r"^(\s+)(\S+(?: \S+)?)\s{2,}(\S.*)$")


def parse_help(text):
    """(synopsis lines, description lines, sections) in the help text's order, where a section is
    (title or None, blocks) and a block is ("item", term, text) or ("text", paragraph)."""
    lines = text.splitlines()
    synopsis, description = [], []
    at = 0
    while at < len(lines) and lines[at].strip():
        line = lines[at]
        head = line.strip()
        if re.match(r"(?i)^usage:\s", head):
            synopsis.append(head.split(":", 1)[1].strip())
        elif re.match(r"(?i)^or:\s", head):
            synopsis.append(head.split(":", 1)[1].strip())
        elif line.startswith(" ") and synopsis and not description:
            synopsis[-1] += " " + head
        else:
            description.append(head)
        at += 1
    if not synopsis:
        raise HelpError("no usage line before the first blank line")
    sections = [[None, []]]
    item_indent = None  # the indentation of the item a deeper line goes on with
    in_paragraph = False
    for line in lines[at:]:
        blocks = sections[-1][1]
        indent = len(line) - len(line.lstrip())
        option = OPTION.match(line)
        entry = ENTRY.match(line) if sections[-1][0] is not None else None
        if not line.strip():
            in_paragraph = False
        elif option:
            blocks.append(["item", option.group(2).strip(), option.group(3) or ""])
            item_indent, in_paragraph = indent, False
        elif indent == 0 and line.rstrip().endswith(":"):
            sections.append([line.strip()[:-1], []])
            item_indent, in_paragraph = None, False
        elif item_indent is not None and indent > item_indent and not in_paragraph:
            blocks[-1][2] = (blocks[-1][2] + " " + line.strip()).strip()
        elif entry and not in_paragraph:
            # An entry of a named section that is no option: "  0   the run ended", say.
            blocks.append(["item", entry.group(2), entry.group(3)])
            item_indent = indent
        elif in_paragraph:
            blocks[-1][1] += " " + line.strip()
        else:
            blocks.append(["text", line.strip()])
            item_indent, in_paragraph = None, True
    if not any(block[0] == "item" and block[1].startswith("-") for _, blocks in sections for block in blocks):
        raise HelpError("no option")
    return synopsis, description, [(title, [tuple(b) for b in blocks]) for title, blocks in sections if blocks]


def man_parts(synopsis, description, sections):
    out_synopsis = []
    for line in synopsis:
        words = line.split()
        out_synopsis += [".PP", f"\\fB{roff_text(words[0])}\\fR " + roff_text(" ".join(words[1:]))]
    out_description = [".PP", *(roff_text(line) for line in description)]
    out_options = []
    for title, blocks in sections:
        if title is not None:
            out_options.append(f".SH {roff_text(title.upper())}")
        for block in blocks:
            if block[0] == "text":
                out_options += [".PP", roff_text(block[1])]
                continue
            _, term, text = block
            out_options += [".TP", roff_term(term) if term.startswith("-") else f"\\fB{roff_text(term)}\\fR",
                            roff_text(text)]
    return out_synopsis, out_description, out_options


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--program", required=True)
    parser.add_argument("--template", required=True)
    parser.add_argument("--out", required=True)
    parser.add_argument("--define", action="append", default=[], metavar="NAME=VALUE")
    args = parser.parse_args()
    run = subprocess.run([args.program, "--help"], capture_output=True, text=True, timeout=60)
    if run.returncode != 0:
        sys.exit(f"make_man: {args.program} --help exited with {run.returncode}: {run.stderr.strip()}")
    try:
        synopsis, description, options = man_parts(*parse_help(run.stdout))
    except HelpError as e:
        sys.exit(f"make_man: {args.program} --help: {e}")
    with open(args.template, encoding="utf-8") as f:
        template = f.read()
    parts = {"@SYNOPSIS@": synopsis, "@DESCRIPTION@": description, "@OPTIONS@": options}
    values = {}
    for definition in args.define:
        name, equals, value = definition.partition("=")
        if not equals or not name:
            sys.exit(f"make_man: --define {definition!r} is not NAME=VALUE")
        values["@" + name + "@"] = roff_text(value)
    out = []
    for line in template.splitlines():
        if line in parts:
            out += parts.pop(line)
            continue
        for name, value in values.items():
            line = line.replace(name, value)
        out.append(line)
    if parts:
        sys.exit(f"make_man: {args.template} lacks the lines {', '.join(parts)}")
    left = sorted(set(re.findall(r"@[A-Z_]+@", "\n".join(out))))
    if left:
        sys.exit(f"make_man: {args.template}: nothing defined for {', '.join(left)}")
    partial = args.out + ".partial"
    with open(partial, "w", encoding="utf-8") as f:
        f.write("\n".join(out) + "\n")
    os.replace(partial, args.out)
    return 0


if __name__ == "__main__":
    sys.exit(main())
