"""Checks the built sounds against the sound manifest: every sound exists, is a well-formed MP3 from its
first byte to its last, decodes, is neither silent nor clipped; music loops without a gap or click at
its seam and lasts exactly its recipe's length; effects start at once and end faded; every voice line
speaks the text that the Japanese text table shows for its comment.

usage: sound_check.py ASSET_DIR SOUND_SOURCE_DIR MANIFEST

Prints one line per fault and exits non-zero when there is any.
"""

import json
import os
import plistlib
import subprocess
import sys

import numpy as np

RATE = 44100

# MPEG-1 and MPEG-2/2.5 layer III bit rates (kbit/s) by the header's 4-bit index; 0 is "free format",
# which our encoder never writes.
BITRATES = {1: [0, 32, 40, 48, 56, 64, 80, 96, 112, 128, 160, 192, 224, 256, 320],
            2: [0, 8, 16, 24, 32, 40, 48, 56, 64, 80, 96, 112, 128, 144, 160]}
SAMPLE_RATES = {3: [44100, 48000, 32000], 2: [22050, 24000, 16000], 0: [11025, 12000, 8000]}


def read_manifest(path):
    entries = []
    with open(path, encoding="utf-8") as f:
        for raw in f:
            raw = raw.rstrip("\n")
            if raw.strip() and not raw.startswith("#"):
                name, kind, source, _uses = raw.split("\t")
                entries.append((name, kind, source))
    return entries


def frame_faults(data):
    """Walks the file frame by frame: an optional ID3v2 tag, then MPEG layer III frames that follow each
    other without a gap up to the end (an ID3v1 tag may close the file)."""
    pos = 0
    if data[:3] == b"ID3" and len(data) >= 10:
        size = 0
        for b in data[6:10]:
            size = (size << 7) | (b & 0x7F)
        pos = 10 + size
    frames = 0
    end = len(data) - 128 if data[-128:-125] == b"TAG" else len(data)
    while pos < end:
        if end - pos < 4:
            return [f"{end - pos} stray bytes at the end"]
        h = int.from_bytes(data[pos:pos + 4], "big")
        if (h >> 21) & 0x7FF != 0x7FF:
            return [f"no frame sync at byte {pos}"]
        version = (h >> 19) & 3
        layer = (h >> 17) & 3
        bitrate_index = (h >> 12) & 0xF
        rate_index = (h >> 10) & 3
        padding = (h >> 9) & 1
        if version == 1 or layer != 1 or bitrate_index in (0, 15) or rate_index == 3:
            return [f"bad layer III frame header at byte {pos}"]
        rate = SAMPLE_RATES[version][rate_index]
        bitrate = BITRATES[1 if version == 3 else 2][bitrate_index] * 1000
        length = (144 if version == 3 else 72) * bitrate // rate + padding
        if pos + length > end:
            return [f"the frame at byte {pos} is cut short"]
        pos += length
        frames += 1
    return [] if frames else ["no frames"]


def decode(path):
    """The decoded samples as floats in [-1, 1] (mono, 44.1 kHz), with the encoder's delay and padding
    trimmed as a gapless player trims them; None and a message when the decoder fails."""
    done = subprocess.run(["mpg123", "-q", "-s", "-e", "s16", "--mono", "-r", str(RATE), path],
                          capture_output=True)
    if done.returncode != 0:
        return None, done.stderr.decode(errors="replace").strip()
    return np.frombuffer(done.stdout, dtype="<i2").astype(np.float64) / 32768.0, ""


def loop_length(recipe):
    """The loop's length in samples, by the step grid the synthesiser uses."""
    step = int(round(RATE * 15.0 / float(recipe["tempo"])))
    return int(recipe["steps"]) * step


def rms(x):
    return float(np.sqrt(np.mean(x * x))) if len(x) else 0.0


def music_faults(x, recipe):
    faults = []
    expected = loop_length(recipe)
    if len(x) != expected:
        faults.append(f"decodes to {len(x)} samples, the loop is {expected}: the seam would gap or skip")
        return faults
    seconds = len(x) / RATE
    if not 8.0 <= seconds <= 40.0:
        faults.append(f"lasts {seconds:.1f} s, a music loop should last 8 to 40 s")
    steps = np.abs(np.diff(x))
    seam = abs(x[0] - x[-1])
    if seam > np.percentile(steps, 99.9):
        faults.append(f"clicks at the seam: a jump of {seam:.3f} where the track moves at most "
                      f"{np.percentile(steps, 99.9):.3f} per sample")
    window = int(0.05 * RATE)
    level = rms(x)
    for where, part in (("start", x[:window]), ("end", x[-window:])):
        if rms(part) < 0.1 * level:
            faults.append(f"falls silent at its {where}: the loop would pause at the seam")
    return faults


def effect_faults(x, kind):
    faults = []
    seconds = len(x) / RATE
    longest = 4.0 if kind == "voice" else 3.0
    shortest = 0.5 if kind == "voice" else 0.03
    if not shortest <= seconds <= longest:
        faults.append(f"lasts {seconds:.2f} s, a {kind} should last {shortest} to {longest} s")
    loud = np.nonzero(np.abs(x) > 0.02)[0]
    if len(loud) and loud[0] > 0.03 * RATE:
        faults.append(f"starts {loud[0] / RATE * 1000:.0f} ms late")
    tail = x[-int(0.005 * RATE):]
    if len(tail) and np.max(np.abs(tail)) > 0.05:
        faults.append("ends abruptly instead of fading out")
    return faults


def level_faults(x):
    if len(x) == 0:
        return ["decodes to nothing"]
    peak = float(np.max(np.abs(x)))
    faults = []
    if peak < 0.25:
        faults.append(f"is nearly silent (peak {peak:.3f})")
    clipped = int(np.count_nonzero(np.abs(x) >= 0.999))
    if clipped > 2:
        faults.append(f"clips on {clipped} samples")
    return faults


def voice_text_faults(asset_dir, voices_path):
    """Each voice line must say what the comment's label shows."""
    table_path = os.path.join(asset_dir, "plist", "strings_ja.plist")
    if not os.path.isfile(table_path):
        return [f"{table_path} is missing: the voice lines cannot be compared with their texts"]
    with open(table_path, "rb") as f:
        table = plistlib.load(f)
    faults = []
    with open(voices_path, encoding="utf-8") as f:
        for raw in f:
            if not raw.strip() or raw.startswith("#"):
                continue
            key, name, _speaker, text, _reading = raw.split(None, 4)
            shown = table.get(key)
            if shown != text:
                faults.append(f"{name}: speaks {text!r}, the table shows {shown!r} for {key}")
    return faults


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    asset_dir, source_dir, manifest = sys.argv[1:]
    faults = []
    for name, kind, source in read_manifest(manifest):
        path = os.path.join(asset_dir, name)
        if not os.path.isfile(path):
            faults.append(f"{name}: missing")
            continue
        with open(path, "rb") as f:
            data = f.read()
        problems = frame_faults(data)
        x, error = decode(path)
        if x is None:
            problems.append(f"does not decode: {error}")
        else:
            problems += level_faults(x)
            if kind == "music":
                with open(os.path.join(source_dir, source), encoding="utf-8") as f:
                    problems += music_faults(x, json.load(f))
            else:
                problems += effect_faults(x, kind)
        faults += [f"{name}: {p}" for p in problems]
    faults += voice_text_faults(asset_dir, os.path.join(source_dir, "voices.tsv"))
    for fault in faults:
        print(fault)
    sys.exit(1 if faults else 0)


if __name__ == "__main__":
    main()
