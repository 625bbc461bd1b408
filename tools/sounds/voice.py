"""Speaks one tap-comment voice line into an MP3 with espeak-ng.

    voice.py VOICES_TSV FILE_NAME OUT.mp3

VOICES_TSV lists, per line, the text key, the voice file name, the speaker ("king", "hero", "princess"),
the line as shown and its kana reading (comments start with "#"). The reading is spoken because the
Japanese voice of espeak-ng pronounces kana but spells kanji out letter by letter.
"""

import os
import subprocess
import sys
import tempfile
from xml.sax.saxutils import escape

# espeak-ng voice variant, pitch (0-99), speed (words per minute) and pitch range of each speaker: a
# wide range makes the flat synthetic voice sound lively; the jolly king booms low, the princess chirps.
SPEAKERS = {
    "king": ("ja+m3", 28, 155, "high"),
    "hero": ("ja+m1", 52, 175, "high"),
    "princess": ("ja+f4", 82, 170, "x-high"),
}


def read_voices(path):
    """The lines of the voice list as dicts with key, file, speaker, text and reading."""
    lines = []
    with open(path, encoding="utf-8") as f:
        for number, raw in enumerate(f, 1):
            raw = raw.strip()
            if not raw or raw.startswith("#"):
                continue
            fields = raw.split(None, 4)
            if len(fields) != 5:
                raise ValueError(f"{path}:{number}: expected key, file, speaker, text and reading")
            key, file, speaker, text, reading = fields
            if speaker not in SPEAKERS:
                raise ValueError(f"{path}:{number}: unknown speaker {speaker!r}")
            lines.append({"key": key, "file": file, "speaker": speaker, "text": text,
                          "reading": reading})
    return lines


def speak(line, out):
    variant, pitch, speed, pitch_range = SPEAKERS[line["speaker"]]
    markup = f'<speak><prosody range="{pitch_range}">{escape(line["reading"])}</prosody></speak>'

    with tempfile.TemporaryDirectory() as tmp:
        raw = os.path.join(tmp, "raw.wav")
        clean = os.path.join(tmp, "clean.wav")
        subprocess.run(["espeak-ng", "-m", "-v", variant, "-p", str(pitch), "-s", str(speed), "-w", raw,
                        markup], check=True)
        # Resampled for the player, the silences around the line cut so that it starts with the tap,
        # rumble removed, evened out so that it carries over the music, normalised, and eased in and out
        # so that the clip starts and ends silently. The fade needs a known length, which the silence
        # cut hides, hence two passes. -R dithers the same way every run, so that two builds of a voice
        # are byte-identical.
        trimmed = os.path.join(tmp, "trimmed.wav")
        subprocess.run(["sox", "-R", "-q", raw, "-r", "44100", trimmed, "gain", "-6",
                        "silence", "1", "0.005", "0.3%", "reverse", "silence", "1", "0.005", "0.3%",
                        "reverse"], check=True)
        subprocess.run(["sox", "-R", "-q", trimmed, clean, "highpass", "90",
                        "compand", "0.01,0.15", "6:-70,-60,-20", "-9", "-90", "0.02", "gain", "-n", "-1",
                        "fade", "t", "0.01", "-0", "0.03", "pad", "0", "0.05"], check=True)
        partial = out + ".partial"
        done = subprocess.run(["lame", "--quiet", "-m", "m", "-b", "64", clean, partial],
                              capture_output=True)
        if done.returncode != 0:
            sys.exit(f"lame failed for {out}: {done.stderr.decode(errors='replace')}")
        os.replace(partial, out)


def main():
    if len(sys.argv) != 4:
        sys.exit(__doc__)
    path, name, out = sys.argv[1:]
    try:
        lines = read_voices(path)
    except ValueError as e:
        sys.exit(str(e))
    matches = [line for line in lines if line["file"] == name]
    if len(matches) != 1:
        sys.exit(f"{path}: {len(matches)} lines for {name}")
    speak(matches[0], out)


if __name__ == "__main__":
    main()
