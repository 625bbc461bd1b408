"""Composes what the scenario player shows after a number of touches, to look at the pictures together.

usage: mockup.py ART_DIR SCENARIO.plist STEP OUT.png

ART_DIR is the output folder of draw_story.py. The steps 0 to STEP of the scenario file are replayed the
way the player does: a character key replaces or removes its picture, a new balloon pushes every earlier
one 150 units up and tints it gray. The screen is 640 x 1136 with the 213-unit bottom bar.
"""

import os
import plistlib
import sys

import cairo

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from draw_story import text_layout  # noqa: E402
from gi.repository import PangoCairo  # noqa: E402

W, H, BAR = 640, 1136, 213
FONTS = {"zh-tw": "Noto Sans CJK TC Bold"}
LAYERS = (("l_chara", True), ("l_look", True), ("l_emotion", True),
          ("r_chara", False), ("r_look", False), ("r_emotion", False))


def load(art, name):
    for folder in ("", "scenario0", "scenario1", "scenario2"):
        path = os.path.join(art, folder, name)
        if os.path.exists(path):
            return cairo.ImageSurface.create_from_png(path)
    raise SystemExit(f"mockup: {name} not found in {art}")


def place(cr, surface, x, y, ax, ay, flip=False):
    """Draws a picture with its anchor (ax, ay) at design point (x, y), y upwards from the bottom."""
    w, h = surface.get_width(), surface.get_height()
    cr.save()
    cr.translate(x, H - y)
    if flip:
        cr.scale(-1, 1)
    cr.translate(-ax * w, -(1 - ay) * h)
    cr.set_source_surface(surface, 0, 0)
    cr.paint()
    cr.restore()
    return w, h


def balloon(cr, art, frame, text, bottom, font, flip=False, gray=False):
    surface = load(art, frame)
    if gray:
        cr.push_group()
    bw, bh = place(cr, surface, W / 2, bottom, 0.5, 0, flip)
    left = W / 2 - bw / 2
    place(cr, load(art, "talk_f00.png"), left + bw - 110, bottom + bh / 2 - 20, 1, 1)
    layout = text_layout(cr, text.replace("\\n", "\n"), font, 32)
    layout.set_width(450 * 1024)
    cr.move_to(left + W / 2 - 240, H - (bottom + 270))
    cr.set_source_rgb(0, 0, 0)
    PangoCairo.show_layout(cr, layout)
    if gray:
        group = cr.pop_group()
        cr.set_source(group)
        cr.paint()
        cr.set_source_rgba(0, 0, 0, 0.5)
        cr.mask(group)


def replay(steps, last):
    """The pictures shown after steps 0..last: {layer key: frame} and the balloons, oldest first."""
    shown, balloons = {}, []
    for step in steps[: last + 1]:
        if "balloon" in step:
            balloons.append((step["balloon"], step.get("text", ""), step.get("balloon_flip") == "true"))
        for key, _ in LAYERS:
            if key in step:
                shown[key] = step[key]
    return shown, balloons


def main(argv):
    if len(argv) != 5:
        raise SystemExit("usage: mockup.py ART_DIR SCENARIO.plist STEP OUT.png")
    art, scenario, last, out = argv[1], argv[2], int(argv[3]), argv[4]
    with open(scenario, "rb") as f:
        steps = plistlib.load(f).get("scenario", [])
    font = next((f for locale, f in FONTS.items() if locale in os.path.basename(scenario)),
                "Noto Sans CJK JP Bold")
    shown, balloons = replay(steps, last)
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, W, H)
    cr = cairo.Context(surface)
    cr.set_source_rgb(0.56, 0.83, 1.0)
    cr.paint()
    cr.set_source_rgb(0.49, 0.81, 0.35)
    cr.rectangle(0, H * 0.45, W, H)
    cr.fill()
    cr.set_source_rgba(0, 0, 0, 120 / 255)
    cr.paint()
    cr.set_source_rgb(0.35, 0.25, 0.18)
    cr.rectangle(0, H - BAR, W, BAR)
    cr.fill()
    b = BAR
    place(cr, load(art, "talk_f_bg.png"), W / 2, b - 20, 0.5, 0)
    for i, (frame, text, flip) in enumerate(balloons):
        lift = 150 * (len(balloons) - 1 - i)
        balloon(cr, art, frame, text, b + 350 + lift, font, flip, gray=lift > 0)
    for key, left in LAYERS:
        if shown.get(key):
            place(cr, load(art, shown[key]), W / 2 + (-170 if left else 170), b + 50, 0.5, 0, flip=left)
    place(cr, load(art, "talk_waku.png"), W / 2, b - 20, 0.5, 0)
    place(cr, load(art, "talk_waku_button.png"), W / 2, b - 20, 0.5, 0)
    surface.write_to_png(out)


if __name__ == "__main__":
    main(sys.argv)
