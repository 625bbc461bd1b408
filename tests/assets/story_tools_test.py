"""Tests of the story tools: the chapter compiler writes only the keys a step changes, in the shape the
scenario player reads, and refuses broken sources; the story check reports each kind of fault it exists
to find.

usage: story_tools_test.py
"""

import os
import sys
import tempfile
import textwrap
import unittest

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, os.path.join(HERE, "..", "..", "tools", "story"))
sys.path.insert(0, HERE)

import make_scenarios  # noqa: E402
import story_check  # noqa: E402


def compile_source(text):
    with tempfile.TemporaryDirectory() as folder:
        path = os.path.join(folder, "chapter.txt")
        with open(path, "w", encoding="utf-8") as f:
            f.write(textwrap.dedent(text))
        return make_scenarios.build_steps(path)


class ChapterCompilerTest(unittest.TestCase):
    def test_steps_carry_only_what_changes(self):
        steps = compile_source(
            """\
            # the king greets, the hero answers from the right, then the king leaves
            left: king happy sparkle
            say: left normal
            ja: こんにちは\\nせかい
            zh: 你好\\n世界

            left: king sad
            right: hero normal
            say: right shout
            ja: はい
            zh: 是

            left: -
            """
        )
        expected_ja = [
            {"l_chara": "talk_body_king.png", "l_look": "talk_look_king_happy.png",
             "l_emotion": "talk_emotion_sparkle.png", "balloon": "talk_balloon_normal.png",
             "text": "こんにちは\\nせかい"},
            {"l_look": "talk_look_king_sad.png", "l_emotion": "", "r_chara": "talk_body_hero.png",
             "r_look": "talk_look_hero_normal.png", "balloon": "talk_balloon_shout.png",
             "balloon_flip": "true", "text": "はい"},
            {"l_chara": "", "l_look": ""},
        ]
        self.assertEqual(steps["ja"], expected_ja)
        self.assertEqual([s.get("text") for s in steps["zh-tw"]], ["你好\\n世界", "是", None])
        strip = [{k: v for k, v in s.items() if k != "text"} for s in steps["zh-tw"]]
        self.assertEqual(strip, [{k: v for k, v in s.items() if k != "text"} for s in expected_ja])

    def test_broken_sources_are_refused(self):
        cases = [
            ("text without a balloon", "left: king happy\nja: あ\nzh: 啊\n", "text without 'say'"),
            ("one language missing", "say: left normal\nja: あ\n", "no text for zh-tw"),
            ("unknown key", "left: king happy\ncolour: red\n", "unknown key 'colour'"),
            ("key twice", "left: king happy\nleft: king sad\n", "'left' twice"),
            ("character without a look", "left: king\n", "expected WHO LOOK"),
            ("balloon from nowhere", "say: up normal\nja: あ\nzh: 啊\n", "expected 'say: left|right"),
            ("line without a key", "left king happy\n", "expected 'key: value'"),
            ("step that changes nothing", "left: king happy\n\nleft: king happy\n", "changes nothing"),
        ]
        for name, source, message in cases:
            with self.subTest(name):
                with self.assertRaises(make_scenarios.ChapterError) as raised:
                    compile_source(source)
                self.assertIn(message, str(raised.exception))


FRAMES = {"talk_balloon_normal.png", "talk_body_king.png", "talk_look_king_happy.png"}
GOOD_STEP = {"balloon": "talk_balloon_normal.png", "text": "よし", "l_chara": "talk_body_king.png",
             "l_look": "talk_look_king_happy.png"}


class StoryCheckTest(unittest.TestCase):
    def test_shape_faults(self):
        cases = [
            ("root not a dictionary", [], "root is not a dictionary"),
            ("no steps", {"scenario": []}, "missing, not an array or empty"),
            ("steps not an array", {"scenario": {"a": 1}}, "missing, not an array or empty"),
            ("step not a dictionary", {"scenario": ["x"]}, "not a dictionary"),
            ("unknown key", {"scenario": [{"l_face": "a.png"}]}, "unknown key 'l_face'"),
            ("value not text", {"scenario": [{"balloon": "a.png", "text": 3}]}, "'text' is not a string"),
            ("text without balloon", {"scenario": [{"text": "a"}]}, "'text' without a balloon"),
            ("flip that mirrors nothing",
             {"scenario": [{"balloon": "a.png", "text": "a", "balloon_flip": "True"}]}, "mirrors nothing"),
            ("balloon without text", {"scenario": [{"balloon": "a.png"}]}, "a balloon without text"),
        ]
        for name, root, message in cases:
            with self.subTest(name):
                faults = story_check.check_shape(root)
                self.assertTrue(any(message in f for f in faults), faults)
        self.assertEqual(story_check.check_shape({"scenario": [GOOD_STEP]}), [])

    def test_content_faults(self):
        cases = [
            ("unknown frame", "ja", [dict(GOOD_STEP, r_chara="talk_body_nobody.png")],
             "not in the scenario sheets"),
            ("face without body", "ja", [dict(GOOD_STEP, l_chara="")], "without a body"),
            ("three lines", "ja", [dict(GOOD_STEP, text="あ\\nい\\nう")], "3 lines"),
            ("line too wide", "ja", [dict(GOOD_STEP, text="あ" * 15)], "wider than 14"),
            ("japanese variant name", "ja", [dict(GOOD_STEP, text="王様だ")], "'王様'"),
            ("simplified character", "zh-tw", [dict(GOOD_STEP, text="这是金幣")], "'这'"),
            ("chinese variant name", "zh-tw", [dict(GOOD_STEP, text="硬幣")], "'硬幣'"),
        ]
        for name, locale, steps, message in cases:
            with self.subTest(name):
                faults = story_check.check_content(steps, FRAMES, locale)
                self.assertTrue(any(message in f for f in faults), faults)
        wide_ascii = dict(GOOD_STEP, text="a" * 28 + "\\nいい")
        self.assertEqual(story_check.check_content([GOOD_STEP, wide_ascii, {"l_chara": ""}], FRAMES, "ja"),
                         ["step 2: a l face or emotion without a body"])

    def test_languages_must_tell_the_same_steps(self):
        zh = dict(GOOD_STEP, text="好")
        cases = [
            ("same pictures", [GOOD_STEP], [zh], []),
            ("step missing", [GOOD_STEP, GOOD_STEP], [zh], ["2 steps in ja, 1 in zh-tw"]),
            ("other balloon", [GOOD_STEP], [dict(zh, balloon_flip="true")],
             ["step 0: pictures differ between ja and zh-tw"]),
        ]
        for name, ja_steps, zh_steps, expected in cases:
            with self.subTest(name):
                self.assertEqual(story_check.check_languages({"ja": ja_steps, "zh-tw": zh_steps}), expected)


if __name__ == "__main__":
    unittest.main()
