"""Draws the scenario player's pictures: backdrop, frame, skip button, marker, balloons and the three
stacked layers (body, look, emotion) of every character.

usage: draw_story.py MANIFEST OUT_DIR

Every picture of kind "frame:<sheet>" in the manifest is written to OUT_DIR/<sheet>/<name>, every "image"
to OUT_DIR/<name>. A picture the manifest names but this script cannot draw, or one whose drawn size
differs from the manifest's, is an error. A picture whose bytes did not change is not rewritten, so the
build repacks only the sheets that changed.

All character layers share one canvas (CHARA_W x CHARA_H) with the head at the same place, so the player
can stack body, look and emotion at one anchor and any emotion fits any character.
"""

import io
import math
import os
import sys

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))
from manifest import read_manifest  # noqa: E402

OUTLINE = (0x3A / 255, 0x2A / 255, 0x1A / 255, 0.85)
LINE = 3.5

CHARA_W, CHARA_H = 300, 380
HEAD_X, HEAD_Y, HEAD_R = 150, 92, 80
EYE_DX, EYE_Y, MOUTH_Y, BROW_Y = 29, 98, 134, 70


def rgb(hex_text, alpha=1.0):
    v = int(hex_text.lstrip("#"), 16)
    return ((v >> 16) / 255, ((v >> 8) & 255) / 255, (v & 255) / 255, alpha)


def lighter(color, amount=0.35):
    r, g, b, a = color
    return (r + (1 - r) * amount, g + (1 - g) * amount, b + (1 - b) * amount, a)


def fill_shaded(cr, color, top, bottom):
    """Fills the current path with a soft top light and strokes it with the dark outline."""
    grad = cairo.LinearGradient(0, top, 0, bottom)
    grad.add_color_stop_rgba(0, *lighter(color))
    grad.add_color_stop_rgba(1, *color)
    cr.set_source(grad)
    cr.fill_preserve()
    outline(cr)


def outline(cr, width=LINE):
    cr.set_source_rgba(*OUTLINE)
    cr.set_line_width(width)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.stroke()


def rounded_rect(cr, x, y, w, h, r):
    cr.new_sub_path()
    cr.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    cr.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    cr.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    cr.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    cr.close_path()


def ellipse(cr, x, y, rx, ry):
    cr.save()
    cr.translate(x, y)
    cr.scale(rx, ry)
    cr.new_sub_path()
    cr.arc(0, 0, 1, 0, 2 * math.pi)
    cr.restore()


def text_layout(cr, text, font, px):
    layout = PangoCairo.create_layout(cr)
    desc = Pango.FontDescription.from_string(font)
    desc.set_absolute_size(px * Pango.SCALE)
    layout.set_font_description(desc)
    layout.set_text(text, -1)
    return layout


def outlined_text(cr, text, cx, cy, px, font="Noto Sans CJK JP Bold"):
    layout = text_layout(cr, text, font, px)
    _, logical = layout.get_pixel_extents()
    cr.move_to(cx - logical.width / 2 - logical.x, cy - logical.height / 2 - logical.y)
    PangoCairo.layout_path(cr, layout)
    cr.set_source_rgba(*OUTLINE)
    cr.set_line_width(6)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke_preserve()
    cr.set_source_rgb(1, 1, 1)
    cr.fill()


# Backdrop, frame, button, marker ----------------------------------------------------------------------


def draw_backdrop(cr, w, h):
    sky = cairo.LinearGradient(0, 0, 0, h)
    sky.add_color_stop_rgba(0, *lighter(rgb("#8fd3ff"), 0.15))
    sky.add_color_stop_rgba(0.7, *lighter(rgb("#8fd3ff"), 0.55))
    cr.set_source(sky)
    cr.paint()
    for x, y, s in ((110, 120, 1.0), (480, 80, 1.3), (330, 200, 0.8)):
        cr.set_source_rgba(1, 1, 1, 0.85)
        for dx, dy, r in ((-40, 10, 28), (0, 0, 38), (42, 8, 30), (15, 18, 30)):
            cr.new_sub_path()
            cr.arc(x + dx * s, y + dy * s, r * s, 0, 2 * math.pi)
        cr.fill()
    # far hills
    cr.move_to(0, h * 0.62)
    cr.curve_to(w * 0.2, h * 0.50, w * 0.35, h * 0.56, w * 0.5, h * 0.58)
    cr.curve_to(w * 0.7, h * 0.60, w * 0.85, h * 0.48, w, h * 0.56)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    cr.set_source_rgba(*lighter(rgb("#7ccf5a"), 0.35))
    cr.fill()
    draw_small_castle(cr, w / 2, h * 0.585)
    # near meadow
    cr.move_to(0, h * 0.72)
    cr.curve_to(w * 0.3, h * 0.66, w * 0.7, h * 0.70, w, h * 0.66)
    cr.line_to(w, h)
    cr.line_to(0, h)
    cr.close_path()
    fill_shaded(cr, rgb("#7ccf5a"), h * 0.66, h)
    for x, y in ((60, 0.82), (200, 0.9), (420, 0.86), (580, 0.8), (320, 0.78)):
        for i, c in enumerate(("#ffffff", "#ffcc33")):
            cr.new_sub_path()
            cr.arc(x + i * 14, h * y + i * 6, 6, 0, 2 * math.pi)
            cr.set_source_rgba(*rgb(c))
            cr.fill()


def draw_small_castle(cr, cx, base):
    stone, shade, roof = rgb("#e8dcc8"), rgb("#b9a88e"), rgb("#e2574c")
    cr.save()
    rounded_rect(cr, cx - 70, base - 70, 140, 72, 6)
    fill_shaded(cr, stone, base - 70, base)
    for tx in (-70, 70):
        rounded_rect(cr, cx + tx - 18, base - 110, 36, 112, 5)
        fill_shaded(cr, stone, base - 110, base)
        cr.move_to(cx + tx - 24, base - 108)
        cr.line_to(cx + tx, base - 150)
        cr.line_to(cx + tx + 24, base - 108)
        cr.close_path()
        fill_shaded(cr, roof, base - 150, base - 108)
    rounded_rect(cr, cx - 24, base - 128, 48, 60, 5)
    fill_shaded(cr, stone, base - 128, base - 68)
    cr.move_to(cx - 32, base - 126)
    cr.line_to(cx, base - 176)
    cr.line_to(cx + 32, base - 126)
    cr.close_path()
    fill_shaded(cr, roof, base - 176, base - 126)
    cr.new_sub_path()
    cr.arc(cx, base - 20, 14, math.pi, 2 * math.pi)
    cr.line_to(cx + 14, base)
    cr.line_to(cx - 14, base)
    cr.close_path()
    cr.set_source_rgba(*shade)
    cr.fill_preserve()
    outline(cr, 2.5)
    cr.restore()


# The frame's bottom band is BAND high; the characters stand BAND - 20 above its lower edge, so the band
# hides the cut-off foot of their busts.
BAND = 90


def draw_frame(cr, w, h):
    gold, shade = rgb("#ffcc33"), rgb("#c98a00")
    m, border = 4, 14
    rounded_rect(cr, m, m, w - 2 * m, h - 2 * m, 22)
    rounded_rect(cr, m + border, m + border, w - 2 * (m + border), h - BAND - m - border, 14)
    cr.set_fill_rule(cairo.FILL_RULE_EVEN_ODD)
    fill_shaded(cr, gold, 0, h)
    cr.set_fill_rule(cairo.FILL_RULE_WINDING)
    # bottom band: a wooden sill below the picture
    top = h - BAND
    rounded_rect(cr, m, top, w - 2 * m, BAND - m, 18)
    fill_shaded(cr, rgb("#b87a3d"), top, h)
    cr.set_source_rgba(*shade)
    for x in (40, w - 40):
        cr.new_sub_path()
        cr.arc(x, top + BAND / 2, 9, 0, 2 * math.pi)
        cr.fill_preserve()
        outline(cr, 2.5)
        cr.set_source_rgba(*shade)


def draw_skip_button(cr, w, h):
    rounded_rect(cr, 12, 16, w - 24, h - 32, (h - 32) / 2)
    fill_shaded(cr, rgb("#e2574c"), 16, h - 16)
    outlined_text(cr, "SKIP", w / 2 - 14, h / 2, 30)
    for i in range(2):
        x = w - 52 + i * 14
        cr.move_to(x, h / 2 - 10)
        cr.line_to(x + 12, h / 2)
        cr.line_to(x, h / 2 + 10)
        cr.close_path()
        cr.set_source_rgb(1, 1, 1)
        cr.fill_preserve()
        outline(cr, 2)


def draw_marker(cr, w, h):
    cr.move_to(4, 5)
    cr.line_to(w - 4, 5)
    cr.line_to(w / 2, h - 4)
    cr.close_path()
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    fill_shaded(cr, rgb("#ffcc33"), 0, h)


# Balloons: the bubble spans the top BUBBLE_BOTTOM units and the tail reaches down-left towards the left
# speaker's head; the player mirrors the balloon for the right speaker. The text of the player sits from
# 30 to 150 below the top, the marker from 170 to 200, both inside the bubble. The speakers' heads
# reach up into the balloon's lower part: the bubble ends above them and the tail stops
# TAIL_CLEARANCE above the picture's bottom, where the tallest (the king's crown) begins.
BUBBLE_BOTTOM = 212
TAIL_CLEARANCE = 64


def draw_balloon_normal(cr, w, h):
    fill = rgb("#ffffff")
    cr.move_to(150, BUBBLE_BOTTOM - 6)
    tip = h - TAIL_CLEARANCE
    cr.curve_to(140, BUBBLE_BOTTOM + 14, 128, tip - 8, 116, tip)
    cr.curve_to(160, tip - 8, 190, BUBBLE_BOTTOM + 16, 210, BUBBLE_BOTTOM - 6)
    cr.close_path()
    rounded_rect(cr, 10, 8, w - 20, BUBBLE_BOTTOM - 8, 60)
    fill_bubble(cr, fill, h)


def fill_bubble(cr, fill, h):
    # The outline is stroked first and the fill laid over its inner half, so the seam where the tail
    # joins the bubble does not show.
    cr.set_source_rgba(*OUTLINE)
    cr.set_line_width(8)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke_preserve()
    grad = cairo.LinearGradient(0, 0, 0, h)
    grad.add_color_stop_rgba(0, *fill)
    grad.add_color_stop_rgba(1, *[c * 0.93 for c in fill[:3]], 1)
    cr.set_source(grad)
    cr.fill()


def draw_balloon_shout(cr, w, h):
    # Spikes around a squarish oval (a superellipse), so that the text's corners, 80 in from the sides
    # and 30 below the top, stay well inside the jagged outline.
    cx, cy = w / 2, (BUBBLE_BOTTOM + 8) / 2
    rx, ry = w / 2 - 12, (BUBBLE_BOTTOM - 8) / 2
    spikes = 26
    power = 1 / 3

    def squarish(value):
        return math.copysign(abs(value) ** power, value)

    first = True
    for i in range(spikes * 2):
        a = math.pi * 2 * i / (spikes * 2)
        k = 1.0 if i % 2 == 0 else 0.9
        x, y = cx + squarish(math.cos(a)) * rx * k, cy + squarish(math.sin(a)) * ry * k
        if 0.55 * math.pi < a < 0.75 * math.pi and i % 2 == 0:
            x, y = 116, h - TAIL_CLEARANCE
        if first:
            cr.move_to(x, y)
            first = False
        else:
            cr.line_to(x, y)
    cr.close_path()
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    fill_bubble(cr, rgb("#fff3b0"), h)


def draw_balloon_think(cr, w, h):
    bumps = []
    cols = 9
    for i in range(cols):
        x = 40 + i * (w - 80) / (cols - 1)
        bumps.append((x, 40))
        bumps.append((x, BUBBLE_BOTTOM - 30))
    for y in (90, 150):
        bumps.append((34, y))
        bumps.append((w - 34, y))
    for x, y in bumps:
        cr.new_sub_path()
        cr.arc(x, y, 34, 0, 2 * math.pi)
    rounded_rect(cr, 30, 30, w - 60, BUBBLE_BOTTOM - 60, 30)
    cr.set_source_rgba(*OUTLINE)
    cr.set_line_width(8)
    cr.stroke_preserve()
    cr.set_source_rgb(1, 1, 1)
    cr.fill()
    for x, y, r in ((150, BUBBLE_BOTTOM + 10, 12), (130, h - TAIL_CLEARANCE - 4, 8)):
        cr.new_sub_path()
        cr.arc(x, y, r, 0, 2 * math.pi)
        cr.set_source_rgb(1, 1, 1)
        cr.fill_preserve()
        outline(cr, 4)


# Characters: bodies --------------------------------------------------------------------------------


def head(cr, skin):
    cr.new_sub_path()
    cr.arc(HEAD_X, HEAD_Y, HEAD_R, 0, 2 * math.pi)
    fill_shaded(cr, skin, HEAD_Y - HEAD_R, HEAD_Y + HEAD_R)
    for side in (-1, 1):
        cr.new_sub_path()
        cr.arc(HEAD_X + side * 50, HEAD_Y + 38, 13, 0, 2 * math.pi)
        cr.set_source_rgba(1, 0.55, 0.55, 0.35)
        cr.fill()


def torso(cr, color, width=230, top=170):
    left, right = HEAD_X - width / 2, HEAD_X + width / 2
    cr.move_to(left, CHARA_H + 4)
    cr.line_to(left + 8, top + 60)
    cr.curve_to(left + 14, top + 10, HEAD_X - 40, top, HEAD_X, top)
    cr.curve_to(HEAD_X + 40, top, right - 14, top + 10, right - 8, top + 60)
    cr.line_to(right, CHARA_H + 4)
    cr.close_path()
    fill_shaded(cr, color, top, CHARA_H)


def draw_king(cr):
    robe, fur, gold = rgb("#e2574c"), rgb("#fff8ee"), rgb("#ffcc33")
    torso(cr, robe, 250)
    cr.move_to(HEAD_X - 16, 200)
    cr.line_to(HEAD_X + 16, 200)
    cr.line_to(HEAD_X + 22, CHARA_H + 4)
    cr.line_to(HEAD_X - 22, CHARA_H + 4)
    cr.close_path()
    fill_shaded(cr, fur, 200, CHARA_H)
    rounded_rect(cr, 30, 190, 240, 44, 22)
    fill_shaded(cr, fur, 190, 234)
    cr.set_source_rgba(0.2, 0.15, 0.1, 0.8)
    for x in (60, 100, 200, 240, HEAD_X):
        ellipse(cr, x, 214 if x != HEAD_X else 300, 4, 7)
        cr.fill()
    head(cr, rgb("#ffd9b3"))
    # beard below the mouth line and a moustache, both under the look layer
    cr.move_to(HEAD_X - 70, HEAD_Y + 22)
    cr.curve_to(HEAD_X - 66, HEAD_Y + 120, HEAD_X + 66, HEAD_Y + 120, HEAD_X + 70, HEAD_Y + 22)
    cr.curve_to(HEAD_X + 40, HEAD_Y + 56, HEAD_X - 40, HEAD_Y + 56, HEAD_X - 70, HEAD_Y + 22)
    cr.close_path()
    fill_shaded(cr, fur, HEAD_Y, HEAD_Y + 110)
    # crown: its points rise no higher than the hero's hair, so that the king stays clear of the tail
    # of a balloon above him
    base = HEAD_Y - HEAD_R + 18
    peak = 20
    cr.move_to(HEAD_X - 58, base + 14)
    for i, x in enumerate((-58, -40, -20, 0, 20, 40, 58)):
        cr.line_to(HEAD_X + x, base - peak if i % 2 == 1 else base)
    cr.line_to(HEAD_X + 58, base + 14)
    cr.close_path()
    fill_shaded(cr, gold, base - peak, base + 14)
    for x in (-40, 0, 40):
        cr.new_sub_path()
        cr.arc(HEAD_X + x, base - peak + 10, 5, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb("#e2574c"))
        cr.fill_preserve()
        outline(cr, 2)


def draw_hero(cr):
    tunic, cape, hair = rgb("#4f8fe0"), rgb("#e2574c"), rgb("#8a5a2b")
    # cape behind the shoulders
    cr.move_to(20, CHARA_H + 4)
    cr.curve_to(30, 220, 80, 185, HEAD_X, 185)
    cr.curve_to(220, 185, 270, 220, 280, CHARA_H + 4)
    cr.close_path()
    fill_shaded(cr, cape, 185, CHARA_H)
    # sword hilt over the right shoulder
    rounded_rect(cr, 214, 118, 14, 90, 6)
    fill_shaded(cr, rgb("#c98a00"), 118, 208)
    rounded_rect(cr, 196, 150, 50, 14, 7)
    fill_shaded(cr, rgb("#ffcc33"), 150, 164)
    torso(cr, tunic, 200, 180)
    rounded_rect(cr, HEAD_X - 100, 300, 200, 26, 8)
    fill_shaded(cr, rgb("#8a5a2b"), 300, 326)
    rounded_rect(cr, HEAD_X - 16, 298, 32, 30, 6)
    fill_shaded(cr, rgb("#ffcc33"), 298, 328)
    head(cr, rgb("#ffd9b3"))
    # hair: a cap over the top of the head ending in a fringe of rounded tufts
    cr.new_sub_path()
    cr.arc(HEAD_X, HEAD_Y, HEAD_R + 5, math.pi * 1.02, math.pi * 1.98)
    tufts = 5
    for i in range(tufts):
        x0 = HEAD_X + HEAD_R + 2 - i * (2 * HEAD_R + 4) / tufts
        x1 = x0 - (2 * HEAD_R + 4) / tufts
        cr.curve_to(x0 - 2, HEAD_Y - 8, x1 + 6, HEAD_Y - 6, x1, HEAD_Y - 26)
    cr.close_path()
    fill_shaded(cr, hair, HEAD_Y - HEAD_R - 10, HEAD_Y)
    # headband
    cr.move_to(HEAD_X - HEAD_R + 2, HEAD_Y - 40)
    cr.curve_to(HEAD_X - 30, HEAD_Y - 62, HEAD_X + 30, HEAD_Y - 62, HEAD_X + HEAD_R - 2, HEAD_Y - 40)
    cr.set_source_rgba(*rgb("#e2574c"))
    cr.set_line_width(10)
    cr.stroke()


def draw_princess(cr):
    dress, hair, gold = rgb("#ff8fc0"), rgb("#ffd45c"), rgb("#ffcc33")
    # long hair behind
    cr.move_to(HEAD_X - HEAD_R - 6, HEAD_Y)
    cr.curve_to(HEAD_X - HEAD_R - 20, 220, HEAD_X - 110, 280, HEAD_X - 96, 300)
    cr.line_to(HEAD_X + 96, 300)
    cr.curve_to(HEAD_X + 110, 280, HEAD_X + HEAD_R + 20, 220, HEAD_X + HEAD_R + 6, HEAD_Y)
    cr.close_path()
    fill_shaded(cr, hair, HEAD_Y, 300)
    torso(cr, dress, 210, 185)
    cr.move_to(HEAD_X - 60, 190)
    cr.curve_to(HEAD_X - 30, 230, HEAD_X + 30, 230, HEAD_X + 60, 190)
    cr.set_source_rgba(1, 1, 1, 0.9)
    cr.set_line_width(10)
    cr.stroke()
    cr.new_sub_path()
    cr.arc(HEAD_X, 250, 12, 0, 2 * math.pi)
    fill_shaded(cr, rgb("#8fd3ff"), 238, 262)
    head(cr, rgb("#ffe2c6"))
    # fringe
    cr.move_to(HEAD_X - HEAD_R - 4, HEAD_Y + 10)
    cr.curve_to(HEAD_X - HEAD_R - 6, HEAD_Y - 96, HEAD_X + HEAD_R + 6, HEAD_Y - 96,
                HEAD_X + HEAD_R + 4, HEAD_Y + 10)
    cr.curve_to(HEAD_X + 60, HEAD_Y - 30, HEAD_X + 20, HEAD_Y - 40, HEAD_X, HEAD_Y - 30)
    cr.curve_to(HEAD_X - 20, HEAD_Y - 40, HEAD_X - 60, HEAD_Y - 30, HEAD_X - HEAD_R - 4, HEAD_Y + 10)
    cr.close_path()
    fill_shaded(cr, hair, HEAD_Y - HEAD_R, HEAD_Y)
    # tiara
    top = HEAD_Y - HEAD_R - 4
    cr.move_to(HEAD_X - 36, top + 12)
    cr.line_to(HEAD_X - 24, top - 8)
    cr.line_to(HEAD_X - 10, top + 4)
    cr.line_to(HEAD_X, top - 18)
    cr.line_to(HEAD_X + 10, top + 4)
    cr.line_to(HEAD_X + 24, top - 8)
    cr.line_to(HEAD_X + 36, top + 12)
    cr.close_path()
    fill_shaded(cr, gold, top - 18, top + 12)


def draw_devil(cr):
    skin, dark = rgb("#a98be0"), rgb("#5b3f8f")
    for side in (-1, 1):
        cr.move_to(HEAD_X + side * 70, 230)
        cr.curve_to(HEAD_X + side * 150, 150, HEAD_X + side * 160, 200, HEAD_X + side * 148, 250)
        cr.curve_to(HEAD_X + side * 128, 236, HEAD_X + side * 124, 262, HEAD_X + side * 104, 250)
        cr.curve_to(HEAD_X + side * 96, 270, HEAD_X + side * 80, 262, HEAD_X + side * 70, 270)
        cr.close_path()
        fill_shaded(cr, dark, 170, 270)
    torso(cr, dark, 190, 185)
    # tail curling up beside the body
    cr.move_to(HEAD_X + 90, 350)
    cr.curve_to(HEAD_X + 140, 340, HEAD_X + 140, 290, HEAD_X + 124, 270)
    cr.set_source_rgba(*OUTLINE)
    cr.set_line_width(10)
    cr.stroke()
    cr.move_to(HEAD_X + 110, 262)
    cr.line_to(HEAD_X + 134, 250)
    cr.line_to(HEAD_X + 132, 276)
    cr.close_path()
    fill_shaded(cr, dark, 250, 276)
    for side in (-1, 1):
        cr.move_to(HEAD_X + side * 34, HEAD_Y - 66)
        cr.curve_to(HEAD_X + side * 52, HEAD_Y - 80, HEAD_X + side * 64, HEAD_Y - 84,
                    HEAD_X + side * 74, HEAD_Y - 86)
        cr.curve_to(HEAD_X + side * 76, HEAD_Y - 70, HEAD_X + side * 74, HEAD_Y - 56,
                    HEAD_X + side * 66, HEAD_Y - 42)
        cr.close_path()
        fill_shaded(cr, rgb("#fff3b0"), HEAD_Y - 86, HEAD_Y - 42)
    head(cr, skin)
    for side in (-1, 1):
        cr.move_to(HEAD_X + side * 76, HEAD_Y - 6)
        cr.line_to(HEAD_X + side * 104, HEAD_Y - 24)
        cr.line_to(HEAD_X + side * 80, HEAD_Y + 20)
        cr.close_path()
        fill_shaded(cr, skin, HEAD_Y - 24, HEAD_Y + 20)


def draw_owl(cr):
    feather, belly, face = rgb("#9b6b43"), rgb("#f3dcb8"), rgb("#f6e6c8")
    ellipse(cr, HEAD_X, 280, 118, 120)
    fill_shaded(cr, feather, 160, CHARA_H)
    ellipse(cr, HEAD_X, 300, 72, 80)
    fill_shaded(cr, belly, 220, CHARA_H)
    cr.set_source_rgba(*rgb("#9b6b43", 0.7))
    for row in range(3):
        for col in range(3):
            x, y = HEAD_X - 36 + col * 36 + (row % 2) * 12, 256 + row * 30
            cr.move_to(x - 9, y)
            cr.curve_to(x - 4, y + 9, x + 4, y + 9, x + 9, y)
            cr.set_line_width(3)
            cr.stroke()
    for side in (-1, 1):
        cr.move_to(HEAD_X + side * 96, 210)
        cr.curve_to(HEAD_X + side * 140, 250, HEAD_X + side * 140, 330, HEAD_X + side * 100, CHARA_H - 10)
        cr.curve_to(HEAD_X + side * 90, 320, HEAD_X + side * 86, 260, HEAD_X + side * 96, 210)
        cr.close_path()
        fill_shaded(cr, rgb("#7a5232"), 210, CHARA_H)
    for side in (-1, 1):
        cr.move_to(HEAD_X + side * 40, HEAD_Y - 66)
        cr.line_to(HEAD_X + side * 84, HEAD_Y - 104)
        cr.line_to(HEAD_X + side * 76, HEAD_Y - 40)
        cr.close_path()
        fill_shaded(cr, feather, HEAD_Y - 104, HEAD_Y - 40)
    head(cr, feather)
    for side in (-1, 1):
        cr.new_sub_path()
        cr.arc(HEAD_X + side * 32, HEAD_Y + 4, 38, 0, 2 * math.pi)
        fill_shaded(cr, face, HEAD_Y - 34, HEAD_Y + 42)
    cr.move_to(HEAD_X - 10, HEAD_Y + 24)
    cr.line_to(HEAD_X + 10, HEAD_Y + 24)
    cr.line_to(HEAD_X, HEAD_Y + 46)
    cr.close_path()
    fill_shaded(cr, rgb("#ffcc33"), HEAD_Y + 24, HEAD_Y + 46)
    # mortarboard: the owl is the wise one
    cr.move_to(HEAD_X - 70, HEAD_Y - 70)
    cr.line_to(HEAD_X, HEAD_Y - 98)
    cr.line_to(HEAD_X + 70, HEAD_Y - 70)
    cr.line_to(HEAD_X, HEAD_Y - 46)
    cr.close_path()
    fill_shaded(cr, rgb("#3a3f5c"), HEAD_Y - 98, HEAD_Y - 46)
    cr.move_to(HEAD_X, HEAD_Y - 72)
    cr.line_to(HEAD_X + 60, HEAD_Y - 62)
    cr.line_to(HEAD_X + 60, HEAD_Y - 30)
    cr.set_source_rgba(*rgb("#ffcc33"))
    cr.set_line_width(4)
    cr.stroke()


def draw_demonlord(cr):
    """The ruler of the last land, drawn like its monster: a round purple head with curved horns, bat
    wings, a crown, a red cape over a dark robe and a staff with a star."""
    skin, robe, cape, wing = rgb("#8c6cc4"), rgb("#3b3478"), rgb("#d9413a"), rgb("#4a3a8c")
    gold, horn = rgb("#ffcc33"), rgb("#f3e6c4")
    for side in (-1, 1):
        cr.move_to(HEAD_X + side * 80, 220)
        cr.line_to(HEAD_X + side * 146, 140)
        cr.line_to(HEAD_X + side * 148, 196)
        cr.line_to(HEAD_X + side * 128, 186)
        cr.line_to(HEAD_X + side * 140, 240)
        cr.line_to(HEAD_X + side * 112, 226)
        cr.line_to(HEAD_X + side * 112, 262)
        cr.close_path()
        fill_shaded(cr, wing, 140, 262)
    # the staff stands behind the right shoulder
    rounded_rect(cr, HEAD_X + 104, 70, 12, CHARA_H - 66, 6)
    fill_shaded(cr, rgb("#8a5a2b"), 70, CHARA_H)
    star(cr, HEAD_X + 110, 62, 30)
    cr.move_to(HEAD_X - 128, CHARA_H + 4)
    cr.curve_to(HEAD_X - 120, 260, HEAD_X - 110, 190, HEAD_X - 60, 176)
    cr.line_to(HEAD_X + 60, 176)
    cr.curve_to(HEAD_X + 110, 190, HEAD_X + 120, 260, HEAD_X + 128, CHARA_H + 4)
    cr.close_path()
    fill_shaded(cr, cape, 176, CHARA_H)
    torso(cr, robe, 180, 180)
    rounded_rect(cr, HEAD_X - 14, 250, 28, 28, 6)
    fill_shaded(cr, gold, 250, 278)
    for side in (-1, 1):
        cr.move_to(HEAD_X + side * 44, HEAD_Y - 58)
        cr.curve_to(HEAD_X + side * 80, HEAD_Y - 76, HEAD_X + side * 104, HEAD_Y - 70, HEAD_X + side * 122,
                    HEAD_Y - 82)
        cr.curve_to(HEAD_X + side * 120, HEAD_Y - 50, HEAD_X + side * 100, HEAD_Y - 28, HEAD_X + side * 72,
                    HEAD_Y - 22)
        cr.close_path()
        fill_shaded(cr, horn, HEAD_Y - 82, HEAD_Y - 22)
    head(cr, skin)
    top = HEAD_Y - HEAD_R + 24
    cr.move_to(HEAD_X - 42, top + 12)
    for i, x in enumerate(range(-42, 43, 21)):
        cr.line_to(HEAD_X + x, top - (28 if i % 2 == 0 else 8))
    cr.line_to(HEAD_X + 42, top + 12)
    cr.close_path()
    fill_shaded(cr, gold, top - 28, top + 12)
    cr.new_sub_path()
    cr.arc(HEAD_X, top, 6, 0, 2 * math.pi)
    fill_shaded(cr, cape, top - 6, top + 6)


BODIES = {
    "king": draw_king,
    "hero": draw_hero,
    "princess": draw_princess,
    "devil": draw_devil,
    "owl": draw_owl,
    "demonlord": draw_demonlord,
}


# Characters: looks ---------------------------------------------------------------------------------


def dark(cr):
    cr.set_source_rgba(0.23, 0.16, 0.10, 1)


def dot_eye(cr, x, y, scale=1.0, shine=True):
    ellipse(cr, x, y, 8 * scale, 11 * scale)
    dark(cr)
    cr.fill()
    if shine:
        cr.new_sub_path()
        cr.arc(x + 2.5 * scale, y - 4 * scale, 3 * scale, 0, 2 * math.pi)
        cr.set_source_rgb(1, 1, 1)
        cr.fill()


def stroke_dark(cr, width=4):
    dark(cr)
    cr.set_line_width(width)
    cr.set_line_cap(cairo.LINE_CAP_ROUND)
    cr.set_line_join(cairo.LINE_JOIN_ROUND)
    cr.stroke()


def filled_mouth(cr, path):
    path()
    cr.set_source_rgba(*rgb("#b8323a"))
    cr.fill_preserve()
    stroke_dark(cr, 3.5)


def human_face(cr, mood, fang=False):
    ex = (HEAD_X - EYE_DX, HEAD_X + EYE_DX)
    if mood == "normal":
        for x in ex:
            dot_eye(cr, x, EYE_Y)
        cr.arc(HEAD_X, MOUTH_Y - 12, 14, 0.2 * math.pi, 0.8 * math.pi)
        stroke_dark(cr)
    elif mood == "happy":
        for x in ex:
            cr.arc(x, EYE_Y + 4, 10, 1.1 * math.pi, 1.9 * math.pi)
            stroke_dark(cr, 5)

        def mouth():
            cr.move_to(HEAD_X - 18, MOUTH_Y - 6)
            cr.curve_to(HEAD_X - 14, MOUTH_Y + 20, HEAD_X + 14, MOUTH_Y + 20, HEAD_X + 18, MOUTH_Y - 6)
            cr.close_path()

        filled_mouth(cr, mouth)
    elif mood == "surprised":
        for x in ex:
            cr.new_sub_path()
            cr.arc(x, EYE_Y, 13, 0, 2 * math.pi)
            cr.set_source_rgb(1, 1, 1)
            cr.fill_preserve()
            stroke_dark(cr, 3)
            dot_eye(cr, x, EYE_Y, 0.6)
            cr.arc(x, BROW_Y - 8, 12, 1.15 * math.pi, 1.85 * math.pi)
            stroke_dark(cr)

        def mouth():
            ellipse(cr, HEAD_X, MOUTH_Y, 9, 12)

        filled_mouth(cr, mouth)
    elif mood == "sad":
        for i, x in enumerate(ex):
            dot_eye(cr, x, EYE_Y + 2, 0.9)
            s = -1 if i == 0 else 1
            cr.move_to(x - s * 12, BROW_Y + 6)
            cr.line_to(x + s * 10, BROW_Y + 14)
            stroke_dark(cr)
        cr.arc(HEAD_X, MOUTH_Y + 12, 13, 1.2 * math.pi, 1.8 * math.pi)
        stroke_dark(cr)
        cr.move_to(ex[0] - 2, EYE_Y + 14)
        cr.curve_to(ex[0] - 10, EYE_Y + 30, ex[0] + 6, EYE_Y + 34, ex[0] - 2, EYE_Y + 14)
        cr.set_source_rgba(*rgb("#5fb8ff"))
        cr.fill()
    elif mood == "angry":
        for i, x in enumerate(ex):
            dot_eye(cr, x, EYE_Y + 2, 0.9, shine=False)
            s = -1 if i == 0 else 1
            cr.move_to(x - s * 14, BROW_Y + 2)
            cr.line_to(x + s * 10, BROW_Y + 14)
            stroke_dark(cr, 5)

        def mouth():
            cr.move_to(HEAD_X - 16, MOUTH_Y + 6)
            cr.curve_to(HEAD_X - 10, MOUTH_Y - 8, HEAD_X + 10, MOUTH_Y - 8, HEAD_X + 16, MOUTH_Y + 6)
            cr.close_path()

        filled_mouth(cr, mouth)
    else:
        raise ValueError(f"unknown look {mood}")
    if fang and mood != "sad":
        cr.move_to(HEAD_X + 6, MOUTH_Y - 2)
        cr.line_to(HEAD_X + 14, MOUTH_Y - 2)
        cr.line_to(HEAD_X + 10, MOUTH_Y + 8)
        cr.close_path()
        cr.set_source_rgb(1, 1, 1)
        cr.fill_preserve()
        stroke_dark(cr, 2)


def owl_face(cr, mood):
    for i, x in enumerate((HEAD_X - 32, HEAD_X + 32)):
        s = -1 if i == 0 else 1
        if mood == "happy":
            cr.arc(x, HEAD_Y + 10, 16, 1.1 * math.pi, 1.9 * math.pi)
            stroke_dark(cr, 6)
            continue
        r = {"surprised": 27, "normal": 22, "sad": 20, "angry": 20}[mood]
        cr.new_sub_path()
        cr.arc(x, HEAD_Y + 4, r, 0, 2 * math.pi)
        cr.set_source_rgba(*rgb("#ffcc33"))
        cr.fill_preserve()
        stroke_dark(cr, 3)
        dot_eye(cr, x, HEAD_Y + 4, 1.3 if mood != "surprised" else 0.9)
        if mood in ("sad", "angry"):
            # a lid across the top of the eye, slanted by the mood
            tilt = 10 if mood == "angry" else -10
            cr.move_to(x - s * 26, HEAD_Y - 22 - tilt)
            cr.line_to(x + s * 26, HEAD_Y - 22 + tilt)
            cr.line_to(x + s * 26, HEAD_Y - 2 + tilt)
            cr.line_to(x - s * 26, HEAD_Y - 2 - tilt)
            cr.close_path()
            cr.set_source_rgba(*rgb("#9b6b43"))
            cr.fill_preserve()
            stroke_dark(cr, 3)


def draw_look(cr, who, mood):
    if who == "owl":
        owl_face(cr, mood)
    else:
        human_face(cr, mood, fang=who in ("devil", "demonlord"))


# Emotions: overlays placed around the shared head position ------------------------------------------


def drop(cr, x, y, size, color):
    cr.move_to(x, y - size)
    cr.curve_to(x + size * 0.9, y, x + size * 0.7, y + size * 0.9, x, y + size * 0.9)
    cr.curve_to(x - size * 0.7, y + size * 0.9, x - size * 0.9, y, x, y - size)
    cr.close_path()
    fill_shaded(cr, color, y - size, y + size)


def star(cr, x, y, r):
    cr.move_to(x, y - r)
    for a in range(1, 8):
        ang = -math.pi / 2 + a * math.pi / 4
        k = r if a % 2 == 0 else r * 0.32
        cr.line_to(x + math.cos(ang) * k, y + math.sin(ang) * k)
    cr.close_path()
    fill_shaded(cr, rgb("#ffe066"), y - r, y + r)


def heart(cr, x, y, r):
    cr.move_to(x, y + r)
    cr.curve_to(x - r * 1.6, y - r * 0.2, x - r * 0.8, y - r * 1.4, x, y - r * 0.5)
    cr.curve_to(x + r * 0.8, y - r * 1.4, x + r * 1.6, y - r * 0.2, x, y + r)
    cr.close_path()
    fill_shaded(cr, rgb("#ff6fa8"), y - r, y + r)


def draw_emotion(cr, kind):
    if kind == "sweat":
        drop(cr, HEAD_X + 88, HEAD_Y - 34, 20, rgb("#7cc8ff"))
    elif kind == "sparkle":
        for x, y, r in ((30, 40, 20), (270, 26, 24), (282, 124, 15), (20, 140, 12)):
            star(cr, x, y, r)
    elif kind == "anger":
        cx, cy = HEAD_X + 78, HEAD_Y - 66
        for a in range(4):
            ang = math.pi / 4 + a * math.pi / 2
            ox, oy = math.cos(ang) * 9, math.sin(ang) * 9
            cr.save()
            cr.translate(cx + ox, cy + oy)
            cr.rotate(ang + math.pi / 4)
            cr.arc(0, 0, 11, math.pi * 0.1, math.pi * 0.9)
            cr.restore()
            cr.set_source_rgba(*rgb("#e8323a"))
            cr.set_line_width(7)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.stroke()
    elif kind == "hearts":
        for x, y, r in ((252, 36, 20), (284, 92, 13), (44, 30, 14)):
            heart(cr, x, y, r)
    elif kind == "shock":
        for ang in (-0.95, -0.65, -0.35):
            a = ang * math.pi
            cr.move_to(HEAD_X + 70 + math.cos(a) * 30, HEAD_Y - 56 + math.sin(a) * 30)
            cr.line_to(HEAD_X + 70 + math.cos(a) * 58, HEAD_Y - 56 + math.sin(a) * 58)
            cr.set_source_rgba(*OUTLINE)
            cr.set_line_width(7)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.stroke()
    elif kind == "gloom":
        cr.save()
        cr.new_sub_path()
        cr.arc(HEAD_X, HEAD_Y, HEAD_R - 3, 0, 2 * math.pi)
        cr.clip()
        for i in range(6):
            x = HEAD_X - 50 + i * 20
            cr.move_to(x, HEAD_Y - HEAD_R)
            cr.line_to(x, HEAD_Y - 38 + (i % 2) * 8)
            cr.set_source_rgba(0.35, 0.3, 0.6, 0.55)
            cr.set_line_width(6)
            cr.set_line_cap(cairo.LINE_CAP_ROUND)
            cr.stroke()
        cr.restore()
    elif kind == "note":
        for x, y, s in ((262, 40, 1.0), (36, 60, 0.8)):
            ellipse(cr, x, y + 22 * s, 10 * s, 8 * s)
            dark(cr)
            cr.fill()
            cr.move_to(x + 9 * s, y + 22 * s)
            cr.line_to(x + 9 * s, y - 14 * s)
            cr.line_to(x + 22 * s, y - 6 * s)
            stroke_dark(cr, 4 * s)
    else:
        raise ValueError(f"unknown emotion {kind}")


# Dispatch ------------------------------------------------------------------------------------------


def painter_for(name):
    """Answers (width, height, paint(cr, w, h)) for a picture name, or None when it is not ours."""
    stem = name[:-4] if name.endswith(".png") else name
    fixed = {
        "talk_f_bg": (640, 680, draw_backdrop),
        "talk_waku": (640, 680, draw_frame),
        "talk_waku_button": (190, 90, draw_skip_button),
        "talk_f00": (34, 28, draw_marker),
        "talk_balloon_normal": (600, 300, draw_balloon_normal),
        "talk_balloon_shout": (600, 300, draw_balloon_shout),
        "talk_balloon_think": (600, 300, draw_balloon_think),
    }
    if stem in fixed:
        return fixed[stem]
    parts = stem.split("_")
    if len(parts) == 3 and parts[:2] == ["talk", "body"] and parts[2] in BODIES:
        return CHARA_W, CHARA_H, lambda cr, w, h: BODIES[parts[2]](cr)
    if len(parts) == 4 and parts[:2] == ["talk", "look"] and parts[2] in BODIES:
        return CHARA_W, CHARA_H, lambda cr, w, h: draw_look(cr, parts[2], parts[3])
    if len(parts) == 3 and parts[:2] == ["talk", "emotion"]:
        return CHARA_W, CHARA_H, lambda cr, w, h: draw_emotion(cr, parts[2])
    return None


def draw(name, path, expect_w, expect_h):
    found = painter_for(name)
    if found is None:
        raise SystemExit(f"draw_story: no drawing for {name}")
    w, h, paint = found
    if (w, h) != (expect_w, expect_h):
        raise SystemExit(f"draw_story: {name} is {w}x{h}, the manifest says {expect_w}x{expect_h}")
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, w, h)
    cr = cairo.Context(surface)
    paint(cr, w, h)
    surface.flush()
    buffer = io.BytesIO()
    surface.write_to_png(buffer)
    data = buffer.getvalue()
    try:
        with open(path, "rb") as f:
            if f.read() == data:
                return
    except FileNotFoundError:
        pass
    tmp = path + ".tmp"
    with open(tmp, "wb") as f:
        f.write(data)
    os.replace(tmp, path)


def main(argv):
    if len(argv) != 3:
        raise SystemExit("usage: draw_story.py MANIFEST OUT_DIR")
    manifest, out = argv[1], argv[2]
    for entry in read_manifest(manifest):
        if entry.sheet:
            folder = os.path.join(out, entry.sheet)
        elif entry.kind == "image":
            folder = out
        else:
            continue
        os.makedirs(folder, exist_ok=True)
        draw(entry.name, os.path.join(folder, entry.name), entry.width, entry.height)


if __name__ == "__main__":
    main(sys.argv)
