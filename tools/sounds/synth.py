"""Renders one music loop or sound effect from its recipe into an MP3.

A recipe is a JSON file (assets/sound/recipes/<name>.json):

    {
      "kind": "loop" | "effect",
      "tempo": 126,            beats per minute; one step is a sixteenth note
      "steps": 128,            loops only: the loop's length in steps
      "instruments": {"lead": {"wave": "square", "gain": 0.2, "attack": 0.005, "decay": 0.2,
                               "sustain": 0.5, "release": 0.06, "length": 0.1, "sox": ["lowpass", "3000"]}},
      "parts": [{"instrument": "lead", "notes": "C5:2 E5:2 r:4 C4+E4+G4:8 G5>C6:2", "repeat": 2, "at": 0},
                {"instrument": "kick", "hits": "x...x...", "repeat": 16}]
    }

Every note's tone is made by sox's "synth" (wave, frequency or sweep "f1>f2", then the instrument's extra
sox effects); the tool shapes it with the instrument's envelope and places it on a sample-exact grid.
"notes" lists NOTE:STEPS items ("r" is a rest, "+" joins a chord, ">" glides); "hits" has one character a
step, "x" (or "X", louder) starting a hit of the instrument's fixed "length" in seconds.

Every part of a loop must end exactly at the loop's end (rests fill). A loop's buffer is circular: a
tail that rings past the end is added at the start, so the last sample leads into the first without a
click. An effect ends when its last tail has faded.
"""

import argparse
import json
import os
import re
import subprocess
import sys
import wave

import numpy as np

RATE = 44100
NOTE_RE = re.compile(r"^([A-Ga-g])([#b]?)(-?\d)$")
SEMITONES = {"c": 0, "d": 2, "e": 4, "f": 5, "g": 7, "a": 9, "b": 11}
WAVES = {"sine", "square", "triangle", "sawtooth", "trapezium", "exp", "whitenoise", "pinknoise",
         "brownnoise", "pluck"}


class RecipeError(Exception):
    pass


def note_frequency(name):
    """Equal-tempered frequency of a note name such as "A4" (440 Hz), "C#5" or "Bb3"."""
    m = NOTE_RE.match(name)
    if not m:
        try:
            return float(name)
        except ValueError:
            raise RecipeError(f"bad note {name!r}") from None
    letter, accidental, octave = m.groups()
    semitone = SEMITONES[letter.lower()] + {"#": 1, "b": -1, "": 0}[accidental]
    midi = 12 * (int(octave) + 1) + semitone
    return 440.0 * 2.0 ** ((midi - 69) / 12.0)


class ToneCache:
    """Runs sox once per distinct tone and keeps the samples."""

    def __init__(self):
        self._tones = {}

    def tone(self, shape, frequencies, samples, extra):
        key = (shape, frequencies, samples, tuple(extra))
        if key not in self._tones:
            if shape not in WAVES:
                raise RecipeError(f"unknown wave {shape!r}")
            freq = "-".join(f"{f:.3f}" for f in frequencies) if frequencies else ""
            cmd = ["sox", "-R", "-q", "-r", str(RATE), "-n", "-t", "f32", "-c", "1", "-",
                   "synth", f"{samples}s", shape]
            if freq and "noise" not in shape:
                cmd.append(freq)
            cmd += list(extra)
            out = subprocess.run(cmd, check=True, capture_output=True).stdout
            self._tones[key] = np.frombuffer(out, dtype=np.float32).astype(np.float64)
        return self._tones[key]


def envelope(samples, held, inst):
    """Attack, decay to the sustain level, hold until note-off after `held` samples, then release."""
    t = np.arange(samples) / RATE
    attack = max(float(inst.get("attack", 0.003)), 1.0 / RATE)
    decay = max(float(inst.get("decay", 0.1)), 1.0 / RATE)
    sustain = float(inst.get("sustain", 0.0))
    release = max(float(inst.get("release", 0.03)), 1.0 / RATE)
    env = np.where(t < attack, t / attack,
                   sustain + (1.0 - sustain) * np.exp(-(t - attack) / decay * 3.0))
    off = held / RATE
    level_at_off = env[min(held, samples - 1)] if samples else 0.0
    after = t >= off
    env[after] = level_at_off * np.clip(1.0 - (t[after] - off) / release, 0.0, 1.0)
    return env


def parse_notes(text):
    """NOTE:STEPS items into (frequencies or None for a rest, glide target or None, steps)."""
    events = []
    for item in text.split():
        if ":" not in item:
            raise RecipeError(f"note {item!r} needs :STEPS")
        pitch, steps = item.rsplit(":", 1)
        steps = int(steps)
        if steps <= 0:
            raise RecipeError(f"note {item!r} has no length")
        if pitch.lower() == "r":
            events.append((None, steps))
            continue
        chord = []
        for tone in pitch.split("+"):
            if ">" in tone:
                a, b = tone.split(">", 1)
                chord.append((note_frequency(a), note_frequency(b)))
            else:
                chord.append((note_frequency(tone),))
        events.append((chord, steps))
    return events


class Mix:
    def __init__(self, length, circular):
        self.circular = circular
        self.buffer = np.zeros(length)

    def add(self, start, signal):
        if self.circular:
            n = len(self.buffer)
            idx = (start + np.arange(len(signal))) % n
            np.add.at(self.buffer, idx, signal)
        else:
            end = start + len(signal)
            if end > len(self.buffer):
                self.buffer = np.concatenate([self.buffer, np.zeros(end - len(self.buffer))])
            self.buffer[start:end] += signal


def check_fills_loop(recipe, part, end):
    """Every part of a loop ends exactly at the loop's end: a shorter part leaves a hole before the
    seam, and a longer one would wrap round onto the loop's start."""
    if recipe.get("kind") == "loop" and end != int(recipe["steps"]):
        raise RecipeError(f"the {part['instrument']} part ends at step {end}, the loop at {recipe['steps']}")


def render(recipe):
    kind = recipe.get("kind")
    if kind not in ("loop", "effect"):
        raise RecipeError("kind must be loop or effect")
    step = int(round(RATE * 15.0 / float(recipe["tempo"])))
    instruments = recipe["instruments"]
    cache = ToneCache()
    length = int(recipe["steps"]) * step if kind == "loop" else 0
    if kind == "loop" and length <= 0:
        raise RecipeError("a loop needs steps")
    mix = Mix(length, circular=(kind == "loop"))

    def play(inst, start_step, frequencies, held_steps, accent=1.0):
        held = held_steps * step if held_steps else int(float(inst.get("length", 0.1)) * RATE)
        tail = int(float(inst.get("release", 0.03)) * RATE) + 1
        samples = held + tail
        extra = inst.get("sox", [])
        tone = cache.tone(inst["wave"], frequencies, samples, extra)
        if len(tone) < samples:
            tone = np.concatenate([tone, np.zeros(samples - len(tone))])
        shaped = tone * envelope(len(tone), held, inst) * float(inst.get("gain", 0.3)) * accent
        mix.add(start_step * step, shaped)

    for part in recipe["parts"]:
        inst = instruments.get(part["instrument"])
        if inst is None:
            raise RecipeError(f"unknown instrument {part['instrument']!r}")
        at = int(part.get("at", 0))
        repeat = int(part.get("repeat", 1))
        if "notes" in part:
            events = parse_notes(part["notes"])
            span = sum(steps for _, steps in events)
            check_fills_loop(recipe, part, at + repeat * span)
            for r in range(repeat):
                pos = at + r * span
                for chord, steps in events:
                    for frequencies in chord or []:
                        play(inst, pos, tuple(frequencies), steps)
                    pos += steps
        elif "hits" in part:
            pattern = part["hits"].replace(" ", "")
            check_fills_loop(recipe, part, at + repeat * len(pattern))
            for r in range(repeat):
                for i, c in enumerate(pattern):
                    if c in "xX":
                        freq = inst.get("frequency")
                        frequencies = tuple(note_frequency(str(f)) for f in freq) if freq else ()
                        play(inst, at + r * len(pattern) + i, frequencies, 0, 1.0 if c == "X" else 0.7)
        else:
            raise RecipeError("a part needs notes or hits")

    out = mix.buffer
    if kind == "loop" and len(out) != length:
        raise RecipeError("loop length changed")
    peak = float(np.max(np.abs(out))) if len(out) else 0.0
    if peak <= 0.0:
        raise RecipeError("the recipe is silent")
    return out * (float(recipe.get("peak", 0.85)) / peak)


def to_pcm16(samples):
    return np.clip(np.round(samples * 32767.0), -32768, 32767).astype("<i2").tobytes()


def encode_mp3(samples, path, bitrate):
    """Mono MP3 at 44.1 kHz, written under a temporary name and renamed, so that a failed run never
    leaves a truncated file that looks built. lame records its encoder delay and padding in the
    file's info frame; a gapless decoder trims them, which is what keeps a loop's seam seamless.
    lame's stderr is shown only on failure: it warns about raw input on every run."""
    partial = path + ".partial"
    done = subprocess.run(["lame", "--quiet", "-r", "-s", "44.1", "--bitwidth", "16", "--signed",
                           "--little-endian", "-m", "m", "-b", str(bitrate), "-", partial],
                          input=to_pcm16(samples), capture_output=True)
    if done.returncode != 0:
        sys.exit(f"lame failed for {path}: {done.stderr.decode(errors='replace')}")
    os.replace(partial, path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("recipe")
    ap.add_argument("out")
    ap.add_argument("--wav", help="also write the rendered samples as a WAV file")
    args = ap.parse_args()
    with open(args.recipe, encoding="utf-8") as f:
        recipe = json.load(f)
    try:
        samples = render(recipe)
    except (RecipeError, KeyError, ValueError) as e:
        sys.exit(f"{args.recipe}: {e}")
    encode_mp3(samples, args.out, 128 if recipe["kind"] == "loop" else 96)
    if args.wav:
        with wave.open(args.wav, "wb") as w:
            w.setnchannels(1)
            w.setsampwidth(2)
            w.setframerate(RATE)
            w.writeframes(to_pcm16(samples))


if __name__ == "__main__":
    main()
