#!/usr/bin/env python3
"""The manual page and metainfo writers read the help text and the changelog as they promise."""

import os
import sys
import unittest

sys.path.insert(0, os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "dist"))

import make_man  # noqa: E402
import make_metainfo  # noqa: E402

HELP = """Usage: coinkeep [OPTION]...
   or: coinkeep --export-save FILE
Plays the game.

  --data-dir=DIR        where the save lives
                        (default: the data folder)
  --help, -h            print this help and exit
  --version             print the version

Options take --name VALUE or
--name=VALUE.

Exit status:
  0   the run ended
  64  a wrong option

Files:
  The save lives in the data folder,
  beside the settings.
"""


class ManPage(unittest.TestCase):
    def test_help_is_read_into_synopsis_description_and_sections(self):
        synopsis, description, sections = make_man.parse_help(HELP)
        self.assertEqual(synopsis, ["coinkeep [OPTION]...", "coinkeep --export-save FILE"])
        self.assertEqual(description, ["Plays the game."])
        self.assertEqual(sections, [
            (None, [("item", "--data-dir=DIR", "where the save lives (default: the data folder)"),
                    ("item", "--help, -h", "print this help and exit"),
                    ("item", "--version", "print the version"),
                    ("text", "Options take --name VALUE or --name=VALUE.")]),
            ("Exit status", [("item", "0", "the run ended"), ("item", "64", "a wrong option")]),
            ("Files", [("text", "The save lives in the data folder, beside the settings.")]),
        ])

    def test_sections_and_paragraphs_become_man_page_markup(self):
        _, _, options = make_man.man_parts(*make_man.parse_help(HELP))
        self.assertEqual(options[options.index(".SH EXIT STATUS"):],
                         [".SH EXIT STATUS", ".TP", "\\fB0\\fR", "the run ended", ".TP", "\\fB64\\fR",
                          "a wrong option", ".SH FILES", ".PP", "The save lives in the data folder, beside the settings."])
        self.assertIn("Options take \\-\\-name VALUE or \\-\\-name=VALUE.", options)

    def test_lowercase_usage_and_a_wrapped_usage_line(self):
        synopsis, _, _ = make_man.parse_help("usage: coinkeep [--a]\n         [--b]\n\n  --a  one\n  --b  two\n")
        self.assertEqual(synopsis, ["coinkeep [--a] [--b]"])

    def test_help_that_cannot_be_read_is_refused(self):
        cases = [
            ("no usage line", "Plays the game.\n\n  --a  one\n"),
            ("no option", "usage: coinkeep\n\nNothing to choose.\n"),
            ("options only in a paragraph", "usage: coinkeep\n\nTry --a or --b.\n"),
        ]
        for name, text in cases:
            with self.subTest(name), self.assertRaises(make_man.HelpError):
                make_man.parse_help(text)

    def test_roff_text_escapes_what_troff_would_read(self):
        cases = [
            ("--data-dir and -h", "\\-\\-data\\-dir and \\-h"),
            ("-- ends the options", "\\-\\- ends the options"),
            ("(- reads standard input)", "(- reads standard input)"),
            ("a well-known range 0-9", "a well-known range 0-9"),
            (".starts with a dot", "\\&.starts with a dot"),
            ("'starts with a quote", "\\&'starts with a quote"),
            ("a \\ backslash", "a \\e backslash"),
        ]
        for text, roff in cases:
            with self.subTest(text):
                self.assertEqual(make_man.roff_text(text), roff)

    def test_option_terms_are_bold_with_italic_arguments(self):
        cases = [
            ("--lang ja|zh-tw, -l X", "\\fB\\-\\-lang\\fR \\fIja|zh\\-tw\\fR, \\fB\\-l\\fR \\fIX\\fR"),
            ("--data-dir=DIR", "\\fB\\-\\-data\\-dir\\fR=\\fIDIR\\fR"),
        ]
        for term, roff in cases:
            with self.subTest(term):
                self.assertEqual(make_man.roff_term(term), roff)


CHANGELOG = """# Changelog

## Unreleased

- not yet

## [1.1.0] - 2027-02-01

Better.

### Fixed

- a fault that
  spans two lines
- another & more

## [1.0.0] - 2027-01-01

- first
"""


class Metainfo(unittest.TestCase):
    def test_releases_are_the_release_sections_newest_first(self):
        found = make_metainfo.releases(CHANGELOG)
        self.assertEqual([(v, d) for v, d, _ in found], [("1.1.0", "2027-02-01"), ("1.0.0", "2027-01-01")])

    def test_a_section_becomes_paragraphs_and_lists(self):
        lines = make_metainfo.releases(CHANGELOG)[0][2]
        self.assertEqual(make_metainfo.description(lines),
                         ["<p>Better.</p>", "<p>Fixed</p>", "<ul>", "  <li>a fault that spans two lines</li>",
                          "  <li>another &amp; more</li>", "</ul>"])

    def test_a_changelog_without_releases_or_with_an_odd_heading_is_refused(self):
        cases = [
            ("no release", "# Changelog\n\n## Unreleased\n\n- soon\n"),
            ("a heading without a date", "## [1.0.0]\n\n- first\n"),
            ("a version of two parts", "## [1.0] - 2027-01-01\n"),
        ]
        for name, text in cases:
            with self.subTest(name), self.assertRaises(make_metainfo.ChangelogError):
                make_metainfo.releases(text)


if __name__ == "__main__":
    unittest.main()
