"""Tests of the sound synthesiser's recipe reading and loop rendering (tools/sounds/synth.py)."""

import os
import sys
import unittest

import numpy as np

sys.path.insert(0, os.path.join(os.path.dirname(__file__), "..", "..", "tools", "sounds"))
import synth  # noqa: E402


def loop(parts, steps=4, release=0.02):
    return {"kind": "loop", "tempo": 120, "steps": steps, "peak": 0.5,
            "instruments": {"tone": {"wave": "sine", "attack": 0.001, "decay": 0.05, "sustain": 0.6,
                                     "release": release, "gain": 0.5}},
            "parts": parts}


class NoteTest(unittest.TestCase):
    def test_frequencies(self):
        cases = [("A4", 440.0), ("C4", 261.626), ("C#5", 554.365), ("Bb3", 233.082), ("A0", 27.5),
                 ("c6", 1046.502), ("150", 150.0)]
        for name, hz in cases:
            with self.subTest(name=name):
                self.assertAlmostEqual(synth.note_frequency(name), hz, places=2)

    def test_parse_chords_rests_and_glides(self):
        events = synth.parse_notes("C4+E4:2 r:1 A4>A5:3")
        self.assertEqual(len(events), 3)
        chord, steps = events[0]
        self.assertEqual(steps, 2)
        self.assertEqual([round(f[0], 1) for f in chord], [261.6, 329.6])
        self.assertEqual(events[1], (None, 1))
        self.assertEqual(events[2][0], [(440.0, 880.0)])

    def test_bad_notes_are_refused(self):
        for text in ("C4", "C4:0", "H4:2", "C4:-1"):
            with self.subTest(text=text):
                with self.assertRaises(synth.RecipeError):
                    synth.parse_notes(text)


class LoopTest(unittest.TestCase):
    def test_tail_past_the_end_rings_into_the_start(self):
        step = int(round(synth.RATE * 15.0 / 120))
        out = synth.render(loop([{"instrument": "tone", "notes": "r:3 A4:1"}], release=0.05))
        self.assertEqual(len(out), 4 * step)
        self.assertGreater(np.max(np.abs(out[:100])), 0.01)
        self.assertLess(np.max(np.abs(out[step // 2:step])), 1e-9)

    def test_parts_must_fill_the_loop(self):
        cases = [{"instrument": "tone", "notes": "A4:3"},
                 {"instrument": "tone", "notes": "A4:5"},
                 {"instrument": "tone", "hits": "x..", "repeat": 1},
                 {"instrument": "tone", "notes": "A4:2", "repeat": 2, "at": 1}]
        for part in cases:
            with self.subTest(part=part):
                with self.assertRaises(synth.RecipeError):
                    synth.render(loop([part]))

    def test_silent_recipe_is_refused(self):
        with self.assertRaises(synth.RecipeError):
            synth.render(loop([{"instrument": "tone", "notes": "r:4"}]))


if __name__ == "__main__":
    unittest.main()
