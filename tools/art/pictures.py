"""What each picture of the manifest shows: one painter per name pattern, dispatched by `paint`."""

import math
import random
import re

import cairo

import creatures as cr
import scenery as sc
import ui
from style import (GOLD, GOLD_SHADE, OUTLINE, ROOF, WHITE, PangoCairo, alpha, ellipse, fill_flat, fill_lit, gloss,
                   layout, mix, polygon, rgb, rounded_rect, shade, soft_shadow, sparkle, star_path, stroke_outline,
                   text)
from words import OPENING, OPENING_TITLES, TUTORIAL, TUTORIAL_REWARDS, pick, word

AREA_NAMES_COLOUR = "#fff8e0"


def _area(name, prefix):
    m = re.match(prefix + r"(\d\d)", name)
    return int(m.group(1)) - 1


# ---- castle screen ----------------------------------------------------------------------------------


def top_bg(ctx, w, h, night):
    sc.top_picture(ctx, w, h, night)


def castle_frame(ctx, w, h, level):
    sc.castle(ctx, w, h, level)


def coin_frame(ctx, w, h, kind, phase):
    colours = [(GOLD, GOLD_SHADE), ("#e8eef6", "#8a96a8"), ("#ff9fc8", "#c0407a")][kind]
    squash = {"a": 1.0, "b": 0.55, "c": 0.15}[phase]
    sc.gold_coin(ctx, w / 2, h / 2, min(w, h) * 0.44, squash, colours)


def area_row(ctx, w, h, area):
    """A row of the area list: the land's horizon in the upper half, open ground below where the
    area's monsters stand; the labels go over the top band and the plus button on the right."""
    gy = h * 0.5
    sc.landscape(ctx, w, h, area, ground_frac=0.5, seed=3)
    sc.ground_details(ctx, w, h, gy, area, seed=area * 31 + 7)


def area_monster(ctx, w, h, area, sil):
    cr.monster(ctx, w, h, area, 1, sil=sil, pad=0.12)


def area_walker(ctx, w, h, area, form):
    cr.monster(ctx, w, h, area, form, pad=0.06)


def boss_frame(ctx, w, h, form):
    cr.boss(ctx, w, h, form)


def field_walker(ctx, w, h, area, kind):
    cr.monster(ctx, w, h, area, kind + 1, pad=0.04)


def hero_walk(ctx, w, h, step):
    cr.hero(ctx, w, h, step)


# The comment portrait's left part that stays clear of drawing (the settings button lies under it).
PORTRAIT_CLEAR_LEFT = 100


def portrait(ctx, w, h, number):
    """The comment portraits: 01-07 the king, 08-10 the hero, 11-13 the princess, each with a mood."""
    who, mood = {
        1: ("king", "happy"), 2: ("king", "joy"), 3: ("king", "surprised"), 4: ("king", "sad"),
        5: ("king", "joy"), 6: ("king", "angry"), 7: ("king", "happy"),
        8: ("hero", "joy"), 9: ("hero", "happy"), 10: ("hero", "surprised"),
        11: ("princess", "happy"), 12: ("princess", "joy"), 13: ("princess", "angry"),
    }[number]
    bg = {"king": "#ffd27a", "hero": "#8fd0ff", "princess": "#ffb0d0"}[who]
    # A medallion at the right of the picture: its left part lies over the settings button, which
    # stays clear.
    r = min(h * 0.42, (w - PORTRAIT_CLEAR_LEFT) / 2 - 3)
    cx, cy = w - r - 4, h * 0.5
    ellipse(ctx, cx, cy, r, r)
    fill_lit(ctx, bg, cy - r, cy + r, width=3.5)
    ctx.save()
    ellipse(ctx, cx, cy, r, r)
    ctx.clip()
    rnd = random.Random(number)
    for _ in range(4):
        sparkle(ctx, rnd.uniform(cx - r, cx + r), rnd.uniform(cy - r, cy + r), rnd.uniform(3, 5), a=0.6)
    bust(ctx, who, cx, cy + r * 0.2, r * 0.9, mood)
    ctx.restore()
    ellipse(ctx, cx, cy, r, r)
    stroke_outline(ctx, 3.5)


def bust(ctx, who, cx, cy, s, mood):
    if who == "king":
        cr.king(ctx, cx, cy, s, _face_mood(mood))
    elif who == "princess":
        cr.princess(ctx, cx, cy, s, _face_mood(mood))
    else:
        # the hero's head is 58 of his 100 units above his feet: put it on (cx, cy)
        k = s * 0.04
        ctx.save()
        ctx.translate(cx - 45 * k, cy - 42 * k)
        cr.hero(ctx, 90 * k, 100 * k, 2, mood=_face_mood(mood))
        ctx.restore()
    if mood == "surprised":
        text(ctx, "!", cx + s * 0.95, cy - s * 0.6, s * 0.8, fill="#ff5a4a", outline=WHITE, outline_width=4)
    elif mood == "sad":
        ellipse(ctx, cx + s * 0.45, cy + s * 0.15, s * 0.07, s * 0.11)
        fill_flat(ctx, "#6ac8ff", width=1.5)


def _face_mood(mood):
    return {"surprised": "joy", "sad": "happy"}.get(mood, mood)


def header(ctx, w, h):
    # shown at 40 % opacity over the sky: a deep blue band that keeps the white numbers readable
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, 0.06, 0.1, 0.32, 1)
    g.add_color_stop_rgba(1, 0.12, 0.18, 0.45, 1)
    ctx.rectangle(0, 0, w, h - 6)
    ctx.set_source(g)
    ctx.fill()
    ctx.rectangle(0, h - 8, w, 6)
    ctx.set_source_rgba(*rgb(GOLD))
    ctx.fill()


def header_right(ctx, w, h):
    """Bunting hanging under the header's right end: a gold cord and small pennants, a festive touch
    that holds nothing and so does not read as an empty slot."""
    def cord(t):
        # The cord sags between its two ends: (x, y) at t in [0, 1].
        return w * t, 6 + math.sin(math.pi * t) * h * 0.22
    ctx.move_to(*cord(0))
    for i in range(1, 41):
        ctx.line_to(*cord(i / 40))
    ctx.set_source_rgba(*rgb(GOLD_SHADE))
    ctx.set_line_width(3)
    ctx.stroke()
    colours = ("#e2574c", "#3fa9f5", "#ffcc33", "#6cc04a", "#ff8fc0")
    pennants = 5
    for i in range(pennants):
        t0, t1 = (i + 0.15) / pennants, (i + 0.85) / pennants
        (x0, y0), (x1, y1) = cord(t0), cord(t1)
        tip = ((x0 + x1) / 2, max(y0, y1) + h * 0.5)
        polygon(ctx, [(x0, y0), (x1, y1), tip])
        fill_flat(ctx, colours[i % len(colours)], width=2)


def comment_box(ctx, w, h):
    """The box under a tap comment's portrait; the comment is written over it in white, so it is dark."""
    rounded_rect(ctx, 8, 14, w - 16, h - 20, 20)
    fill_flat(ctx, (0.2, 0.12, 0.06, 0.82), width=3.5)
    rounded_rect(ctx, 14, 20, w - 28, h - 32, 15)
    ctx.set_source_rgba(*alpha(GOLD, 0.9))
    ctx.set_line_width(2.5)
    ctx.stroke()
    # The tail points up at the comment portrait's medallion.
    polygon(ctx, [(115, 16), (135, 0), (155, 16)])
    fill_flat(ctx, (0.2, 0.12, 0.06, 0.82), width=3.5)
    ctx.rectangle(112, 14, 46, 5)
    ctx.set_source_rgba(0.2, 0.12, 0.06, 1)
    ctx.fill()


def settings_button(ctx, w, h):
    ui.tile(ctx, w, h, fill="#e8f4ff", rim="#6aa8d8", r=20)
    cx, cy, r = w / 2, h / 2 - 4, w * 0.26
    pts = []
    for i in range(16):
        a = i * math.pi / 8
        rr = r if i % 2 == 0 else r * 0.78
        pts.append((cx + rr * math.cos(a), cy + rr * math.sin(a)))
    polygon(ctx, pts)
    fill_lit(ctx, "#8a96a8", cy - r, cy + r, width=2.5, strength=1.5)
    ellipse(ctx, cx, cy, r * 0.36, r * 0.36)
    fill_flat(ctx, "#e8f4ff", width=2)


def animation_toggle(ctx, w, h, on):
    colour = "#ffb400" if on else "#8a8480"
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 18)
    fill_lit(ctx, colour, 4, h - 4, width=3)
    gloss(ctx, 4, 4, w - 8, h - 8, 18)
    for i, (x, y, r) in enumerate(((24, 20, 8), (36, 40, 6), (18, 44, 4))):
        sparkle(ctx, x, y, r * (1 if on else 0.7), WHITE, 0.95 if on else 0.5)
    text(ctx, "ON" if on else "OFF", w * 0.62, h / 2, h * 0.38, outline=shade(colour, 0.5), outline_width=4)


def plus_button(ctx, w, h):
    s = min(w, h)
    ellipse(ctx, w / 2, h / 2 + 3, s * 0.42, s * 0.42)
    fill_flat(ctx, shade("#5cc84a", 0.6), width=3)
    ellipse(ctx, w / 2, h / 2, s * 0.42, s * 0.42)
    fill_lit(ctx, "#5cc84a", 0, h, width=3, strength=1.35)
    gloss(ctx, w * 0.12, h * 0.1, w * 0.76, h * 0.76, s * 0.35, a=0.4)
    for rx, ry in ((0.26, 0.07), (0.07, 0.26)):
        rounded_rect(ctx, w / 2 - s * rx, h / 2 - s * ry, s * rx * 2, s * ry * 2, s * 0.05)
        fill_flat(ctx, WHITE, width=2.5)


def promo_tile(ctx, w, h):
    """The tap area laid over the promoted app's picture, whose top sits 18 above this one's: a rim
    that frames the lower part of the picture, open in the middle so that the ad shows through, and a
    ribbon with a gift along the strip below it."""
    ribbon = 22
    rounded_rect(ctx, 4, 2, w - 8, h - ribbon - 4, 14)
    ctx.set_source_rgba(*rgb("#ff6fa0"))
    ctx.set_line_width(5)
    ctx.stroke_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.9)
    ctx.set_line_width(1.5)
    ctx.stroke()
    rounded_rect(ctx, 10, h - ribbon - 2, w - 20, ribbon, 8)
    fill_lit(ctx, "#ff6fa0", h - ribbon - 2, h - 2, width=2)
    cx, cy, s = w / 2, h - ribbon / 2 - 2, ribbon * 0.8
    rounded_rect(ctx, cx - s / 2, cy - s * 0.25, s, s * 0.6, 3)
    fill_lit(ctx, "#3fa9f5", cy - s * 0.25, cy + s * 0.35, width=1.5)
    ctx.rectangle(cx - s * 0.08, cy - s * 0.25, s * 0.16, s * 0.6)
    fill_flat(ctx, GOLD, width=1)
    sparkle(ctx, w * 0.82, h - ribbon / 2 - 2, 5)
    sparkle(ctx, w * 0.18, h - ribbon / 2 - 2, 5)


def bottom_bar(ctx, w, h, scene):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgb("#a8683a"))
    g.add_color_stop_rgba(1, *rgb("#6b3e1e"))
    ctx.rectangle(0, 10, w, h - 10)
    ctx.set_source(g)
    ctx.fill()
    for y in range(40, h, 46):
        ctx.move_to(0, y)
        ctx.line_to(w, y)
    ctx.set_source_rgba(0.25, 0.12, 0.04, 0.35)
    ctx.set_line_width(2)
    ctx.stroke()
    ctx.rectangle(0, 6, w, 10)
    fill_lit(ctx, GOLD, 6, 16, width=2)
    # the slot of the current screen glows under its button (buttons at x 10, 170, 330, width 150)
    x = 10 + 160 * scene
    rounded_rect(ctx, x - 2, 26, 154, 172, 30)
    ctx.set_source_rgba(1, 0.93, 0.55, 0.55)
    ctx.fill()
    for i in range(4):
        xx = [10, 170, 330, 480][i]
        rounded_rect(ctx, xx + 4, 34, 142, 160, 26)
        ctx.set_source_rgba(0.2, 0.1, 0.03, 0.3)
        ctx.fill()


def menu_button(ctx, w, h, kind, lang):
    colour = {"castle": "#e2574c", "shop": "#5cc84a", "record": "#3fa9f5", "more": "#ff9a2e"}[kind]
    rounded_rect(ctx, 6, 10, w - 12, h - 14, 30)
    fill_flat(ctx, shade(colour, 0.6), width=3)
    rounded_rect(ctx, 6, 6, w - 12, h - 18, 30)
    fill_lit(ctx, colour, 6, h - 12, width=3, strength=1.3)
    gloss(ctx, 6, 6, w - 12, h - 18, 30, a=0.4)
    cx, cy, s = w / 2, h * 0.4, w * 0.5
    if kind == "castle":
        ctx.save()
        ctx.translate(cx - s * 0.7, cy - s * 0.6)
        sc.castle(ctx, s * 1.4, s * 1.05, 3)
        ctx.restore()
    elif kind == "shop":
        rounded_rect(ctx, cx - s * 0.4, cy - s * 0.2, s * 0.8, s * 0.62, 8)
        fill_lit(ctx, "#f4d7a0", cy - s * 0.2, cy + s * 0.4, width=3)
        ctx.arc(cx, cy - s * 0.2, s * 0.2, math.pi, 0)
        ctx.set_line_width(5)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.stroke()
        sc.gold_coin(ctx, cx, cy + s * 0.12, s * 0.18)
    elif kind == "record":
        rounded_rect(ctx, cx - s * 0.42, cy - s * 0.4, s * 0.84, s * 0.8, 6)
        fill_lit(ctx, "#fff8e8", cy - s * 0.4, cy + s * 0.4, width=3)
        ctx.rectangle(cx - 2, cy - s * 0.4, 4, s * 0.8)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.fill()
        star_path(ctx, cx + s * 0.2, cy, s * 0.16, s * 0.07)
        fill_flat(ctx, GOLD, width=2)
        for k in range(3):
            ctx.rectangle(cx - s * 0.34, cy - s * 0.2 + k * s * 0.16, s * 0.24, 4)
        ctx.set_source_rgba(0.6, 0.5, 0.4, 1)
        ctx.fill()
    else:
        star_path(ctx, cx, cy, s * 0.42, s * 0.19)
        fill_lit(ctx, GOLD, cy - s * 0.42, cy + s * 0.42, width=3, strength=1.4)
        sparkle(ctx, cx + s * 0.45, cy - s * 0.35, 7)
    text(ctx, word({"castle": "menu_castle", "shop": "menu_shop", "record": "menu_record",
                    "more": "menu_more"}[kind], lang), w / 2, h * 0.8, 26, lang, outline=shade(colour, 0.45),
         outline_width=6, max_width=w - 24)


def tap_label(ctx, w, h, lang):
    text(ctx, word("tap", lang), w / 2, h / 2, h * 0.62, lang, fill="#fff3a0", outline="#c05a00", outline_width=6,
         max_width=w - 8)


def tap_bonus(ctx, w, h, lang):
    """The combo bonus badge. Its picture is centred just below the combo count, right of the
    animation switch: the badge keeps to the lower right of it (left 44 and top 30 stay clear), so the
    count and the switch stay whole."""
    left, top = 44, 30
    cx, cy, bh = (left + w - 4) / 2, (top + h - 2) / 2, h - 2 - top
    star_path(ctx, cx, cy, bh * 0.62, bh * 0.42, 12, 0)
    fill_lit(ctx, "#ff6a2a", top, h - 2, width=3)
    rounded_rect(ctx, left, top + bh * 0.12, w - 4 - left, bh * 0.76, bh * 0.38)
    fill_lit(ctx, "#ffb400", top + bh * 0.12, top + bh * 0.88, width=3, strength=1.4)
    text(ctx, word("tap_bonus", lang), cx, cy, bh * 0.52, lang, outline="#b03a00", outline_width=5,
         max_width=w - left - 24)


# ---- visitors ---------------------------------------------------------------------------------------


def princess_visitor(ctx, w, h, pose, phase):
    """pose: 0 idle, 1 happy at the tap, 2 angry at the tap; phase a/b the two alternating pictures."""
    bob = 0 if phase == "a" else 5
    mood = {0: "happy", 1: "joy", 2: "angry"}[pose]
    soft_shadow(ctx, w / 2, h - 10, 44, 8)
    s = h * 0.26
    cr.princess(ctx, w / 2, h - 12 - 1.6 * s - bob, s, mood)
    if pose == 1:
        for x, y in ((0.18, 0.2), (0.82, 0.3), (0.8, 0.7)):
            heart(ctx, w * x, h * y - bob, 11 if phase == "a" else 14)
    elif pose == 2:
        vein(ctx, w * 0.8, h * 0.18 + bob, 14)
    else:
        sparkle(ctx, w * (0.2 if phase == "a" else 0.82), h * 0.22, 8)


def devil_visitor(ctx, w, h, pose, phase):
    """pose 0: flying idle (wings up and down), pose 1: hit by the tap, dizzy."""
    up = phase == "a"
    cx, cy, s = w / 2, h * 0.5 + (-4 if up else 4) + (12 if pose == 1 else 0), h * 0.3
    if pose == 1:
        dizzy_devil(ctx, cx, cy, s, 0 if up else 0.5)
    else:
        cr.devil(ctx, cx, cy, s, "angry")


def dizzy_devil(ctx, cx, cy, s, turn):
    """The devil knocked dizzy: crossed eyes and stars circling its head."""
    cr.devil(ctx, cx, cy, s, "dizzy")
    for i in range(3):
        a = i * 2 * math.pi / 3 + turn
        star_path(ctx, cx + math.cos(a) * s * 0.9, cy - s * 1.1 + math.sin(a) * s * 0.25, s * 0.2, s * 0.09)
        fill_flat(ctx, GOLD, width=2)


def owl_visitor(ctx, w, h, phase):
    cr.owl(ctx, w / 2, h * 0.42, h * 0.3, wings_up=phase == "a")


def heart(ctx, cx, cy, s, colour="#ff5a8a"):
    ctx.move_to(cx, cy + s * 0.8)
    ctx.curve_to(cx - s * 1.3, cy - s * 0.1, cx - s * 0.5, cy - s * 1.0, cx, cy - s * 0.3)
    ctx.curve_to(cx + s * 0.5, cy - s * 1.0, cx + s * 1.3, cy - s * 0.1, cx, cy + s * 0.8)
    ctx.close_path()
    fill_lit(ctx, colour, cy - s, cy + s, width=2.5, strength=1.4)


def coin_bag(ctx, cx, cy, s):
    """A sack of stolen coins."""
    ctx.move_to(cx - s * 0.2, cy - s * 0.45)
    ctx.curve_to(cx - s * 0.75, cy - s * 0.1, cx - s * 0.6, cy + s * 0.5, cx, cy + s * 0.5)
    ctx.curve_to(cx + s * 0.6, cy + s * 0.5, cx + s * 0.75, cy - s * 0.1, cx + s * 0.2, cy - s * 0.45)
    ctx.close_path()
    fill_lit(ctx, "#c9a06a", cy - s * 0.45, cy + s * 0.5, width=3)
    rounded_rect(ctx, cx - s * 0.28, cy - s * 0.55, s * 0.56, s * 0.14, s * 0.05)
    fill_flat(ctx, "#8a5a34", width=2)
    sc.gold_coin(ctx, cx, cy + s * 0.12, s * 0.22)


def vein(ctx, cx, cy, s):
    for a in range(4):
        ang = a * math.pi / 2 + math.pi / 4
        ctx.move_to(cx + math.cos(ang) * s * 0.3, cy + math.sin(ang) * s * 0.3)
        ctx.line_to(cx + math.cos(ang) * s, cy + math.sin(ang) * s)
    ctx.set_source_rgba(*rgb("#e8302a"))
    ctx.set_line_width(4)
    ctx.stroke()


def cut_in(ctx, w, h, kind):
    """A full-width banner behind the cut-in text: the visitor's face on a band of its mood. The text
    is laid over the lower left, so the face sits at the right end."""
    px = w - 120
    colour, who, mood = {
        "tha": ("#ff8fc0", "princess", "joy"), "boo": ("#7a4ad0", "princess", "angry"),
        "win": ("#ffb400", "devil", "happy"), "esc": ("#5a5a8f", "devil", "angry"),
    }[kind]
    band_top, band_h = 30, h - 60
    ctx.rectangle(0, band_top, w, band_h)
    fill_lit(ctx, colour, band_top, band_top + band_h, outline=False, strength=1.3)
    ctx.save()
    ctx.rectangle(0, band_top, w, band_h)
    ctx.clip()
    for i in range(18):
        x = i * 40 - 20
        polygon(ctx, [(x, band_top + band_h), (x + 16, band_top + band_h), (x + 60, band_top), (x + 44, band_top)])
    ctx.set_source_rgba(1, 1, 1, 0.16)
    ctx.fill()
    ctx.restore()
    for y in (band_top, band_top + band_h):
        ctx.rectangle(0, y - 4, w, 8)
        fill_flat(ctx, WHITE if kind in ("tha", "win") else "#2a1838", outline=False)
    ellipse(ctx, px, h / 2, 92, 92)
    fill_lit(ctx, WHITE, h / 2 - 92, h / 2 + 92, width=4, strength=1.0)
    ctx.save()
    ellipse(ctx, px, h / 2, 88, 88)
    ctx.clip()
    if who == "princess":
        cr.princess(ctx, px, h / 2 + 10, 62, mood)
    elif kind == "win":
        dizzy_devil(ctx, px, h / 2 + 20, 50, 0.3)
    else:
        cr.devil(ctx, px, h / 2 + 6, 55, mood)
    ctx.restore()
    if kind == "tha":
        for x, y, r in ((px - 85, 50, 14), (px - 102, 150, 11)):
            heart(ctx, x, y, r)
    elif kind == "boo":
        vein(ctx, px - 80, 52, 16)
    elif kind == "esc":
        coin_bag(ctx, px - 96, 60, 40)
    if kind in ("tha", "win"):
        for x, y, r in ((60, 60, 10), (330, 56, 12), (250, 150, 8)):
            sparkle(ctx, x, y, r)


# ---- windows and shop -------------------------------------------------------------------------------


def list_tile(ctx, w, h):
    ui.tile(ctx, w, h)


def tap_area(ctx, w, h):
    """A tap area laid over list pictures: only a faint rim shows, the picture below stays readable."""
    rounded_rect(ctx, 3, 3, w - 6, h - 6, 16)
    ctx.set_source_rgba(1, 1, 1, 0.08)
    ctx.fill_preserve()
    ctx.set_source_rgba(1, 1, 1, 0.3)
    ctx.set_line_width(2)
    ctx.stroke()


def shop_background(ctx, w, h):
    """The full-screen backdrop of the shop and the records (shown scaled 1.1 from the top, so it
    fills the screen edge to edge): deep warm brown with a quiet pattern of little stars and coins,
    dark enough for the white texts written straight onto it."""
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgb("#6a4a32"))
    g.add_color_stop_rgba(1, *rgb("#4a3222"))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    for row, y in enumerate(range(20, h, 64)):
        for x in range(20 + (32 if row % 2 else 0), w, 64):
            if (row + x // 64) % 3 == 0:
                ellipse(ctx, x, y, 7, 7)
                ctx.set_source_rgba(1, 0.8, 0.3, 0.18)
                ctx.fill()
            else:
                star_path(ctx, x, y, 7, 3, 4, 0)
                ctx.set_source_rgba(1, 0.85, 0.5, 0.22)
                ctx.fill()
    v = cairo.RadialGradient(w / 2, h / 2, h * 0.3, w / 2, h / 2, h * 0.75)
    v.add_color_stop_rgba(0, 0.6, 0.35, 0.1, 0)
    v.add_color_stop_rgba(1, 0.6, 0.35, 0.1, 0.18)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(v)
    ctx.fill()


def castle_list(ctx, w, h, level):
    ui.tile(ctx, w, h, fill="#dff3ff", rim="#d9a441")
    ctx.save()
    ctx.translate(14, 14)
    sc.castle(ctx, w - 28, h - 34, level)
    ctx.restore()


def castle_large(ctx, w, h, level):
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 26)
    ctx.save()
    ctx.clip()
    sc.top_picture(ctx, w - 8, h - 8)
    ctx.restore()
    ctx.save()
    ctx.translate(20, 20)
    sc.castle(ctx, w - 40, h - 40, level)
    ctx.restore()
    rounded_rect(ctx, 4, 4, w - 8, h - 8, 26)
    stroke_outline(ctx, 4)


def castle_secret(ctx, w, h):
    ui.tile(ctx, w, h, fill="#d8d2e8", rim="#9a94b0")
    ctx.save()
    ctx.translate(14, 14)
    ctx.push_group()
    sc.castle(ctx, w - 28, h - 34, 6)
    pattern = ctx.pop_group()
    ctx.set_source_rgba(*rgb(cr.SILHOUETTE))
    ctx.mask(pattern)
    ctx.restore()
    text(ctx, "?", w / 2, h / 2, h * 0.4, fill="#d9d2f0", outline=cr.SILHOUETTE, outline_width=4)


# Item slots of a shop row: centres at x 240, 395 and 550, 95 units below the row's top edge.
SLOT_Y = 95
SLOT_SIZE = 132


def _slot_x(item):
    return 240 + 155 * item


def shop_row(ctx, w, h, area, sil=False):
    """A row of the shop's monster list: the area's land with its own monster on the left and the three
    monsters sold for it (the second, third and golden forms) in their slots."""
    if sil:
        ctx.rectangle(0, 0, w, h)
        fill_lit(ctx, "#6b6388", 0, h, outline=False)
    else:
        sc.landscape(ctx, w, h, area, ground_frac=0.8, seed=11)
    for item in range(3):
        x = _slot_x(item)
        rounded_rect(ctx, x - SLOT_SIZE / 2, SLOT_Y - SLOT_SIZE / 2, SLOT_SIZE, SLOT_SIZE, 20)
        ctx.set_source_rgba(1, 0.97, 0.88, 0.4 if sil else 0.88)
        ctx.fill_preserve()
        ctx.set_source_rgba(*alpha(GOLD_SHADE, 0.9))
        ctx.set_line_width(3)
        ctx.stroke()
        ctx.save()
        ctx.translate(x - 60, SLOT_Y - 62)
        cr.monster(ctx, 120, 120, area, item + 2, sil=sil, pad=0.05)
        ctx.restore()
    ctx.save()
    ctx.translate(6, 8)
    cr.monster(ctx, 150, h - 16, area, 1, sil=sil, pad=0.08)
    ctx.restore()
    ctx.rectangle(0, h - 4, w, 4)
    ctx.set_source_rgba(0.2, 0.12, 0.05, 0.4)
    ctx.fill()
    ctx.rectangle(0, 0, w, 3)
    ctx.set_source_rgba(1, 1, 1, 0.5)
    ctx.fill()


def shop_row_secret(ctx, w, h):
    shop_row(ctx, w, h, 0, sil=True)
    ctx.save()
    ctx.translate(55, 50)
    ui.padlock(ctx, 50, 62, "#b8b2c8")
    ctx.restore()


def shop_row_shade(ctx, w, h, from_item):
    """The shade laid over the slots of items not yet available: from `from_item` to the last."""
    for item in range(from_item, 3):
        x = _slot_x(item)
        rounded_rect(ctx, x - SLOT_SIZE / 2, SLOT_Y - SLOT_SIZE / 2, SLOT_SIZE, SLOT_SIZE, 20)
        ctx.set_source_rgba(0.18, 0.12, 0.26, 0.78)
        ctx.fill()


def monster_window(ctx, w, h, area, form, sil):
    ellipse(ctx, w / 2, h / 2, w * 0.47, h * 0.47)
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w * 0.47)
    inner = "#e8e2f8" if sil else mix(sc.AREAS[area][1], WHITE, 0.4)
    g.add_color_stop_rgba(0, *rgb(inner))
    g.add_color_stop_rgba(1, *alpha(inner, 0))
    ctx.set_source(g)
    ctx.fill()
    cr.monster(ctx, w, h, area, form, sil=sil, pad=0.1)


def medal_frame(ctx, w, h, kind):
    ui.medal(ctx, w, h, kind)


def share_picture(ctx, w, h, level=None, area=None):
    """The photos the player shares: the castle of a level, or an area's strongest monster, on a card."""
    if level is not None:
        sc.top_picture(ctx, w, h)
        ctx.save()
        ctx.translate(60, 170)
        sc.castle(ctx, w - 120, h - 230, level)
        ctx.restore()
    else:
        sc.landscape(ctx, w, h, area, ground_frac=0.78, seed=5)
        ctx.save()
        ctx.translate(100, 120)
        cr.monster(ctx, w - 200, h - 150, area, 4, pad=0.05)
        ctx.restore()
    rounded_rect(ctx, 150, 30, w - 300, 70, 35)
    fill_lit(ctx, ROOF, 30, 100, width=3)
    text(ctx, "COIN KEEP", w / 2, 65, 40, outline=shade(ROOF, 0.45), outline_width=6)
    for x, y in ((70, 60), (w - 70, 80), (90, h - 60), (w - 90, h - 90)):
        sparkle(ctx, x, y, 12)


# ---- full pages -------------------------------------------------------------------------------------


def sunburst(ctx, w, h, cx, cy, colour, rays=20, a=0.18):
    ctx.save()
    ctx.translate(cx, cy)
    R = math.hypot(w, h)
    for i in range(rays):
        a0 = i * 2 * math.pi / rays
        ctx.move_to(0, 0)
        ctx.arc(0, 0, R, a0, a0 + math.pi / rays)
        ctx.close_path()
    ctx.set_source_rgba(*alpha(colour, a))
    ctx.fill()
    ctx.restore()


def coin_rain(ctx, w, h, count, seed, top=0, bottom=None):
    rnd = random.Random(seed)
    bottom = h if bottom is None else bottom
    for _ in range(count):
        sc.gold_coin(ctx, rnd.uniform(20, w - 20), rnd.uniform(top, bottom), rnd.uniform(12, 24),
                     rnd.choice((1.0, 0.7, 0.4)))


def splash(ctx, w, h, lang):
    sc.sky(ctx, w, h, "#5fb8ff", "#fff0c8")
    sunburst(ctx, w, h, w / 2, h * 0.45, WHITE, 24, 0.16)
    for x, y, s in ((100, 160, 40), (540, 250, 46), (300, 90, 30)):
        sc.cloud(ctx, x, y, s)
    sc._hills(ctx, w, h * 0.78, h * 0.06, "#9fdc7c", 4, count=3, outline=False)
    sc._hills(ctx, w, h * 0.84, h * 0.04, "#7ccf5a", 9, count=4)
    ctx.rectangle(0, h * 0.84, w, h * 0.16)
    fill_lit(ctx, "#7ccf5a", h * 0.84, h, outline=False)
    ctx.save()
    ctx.translate(70, h * 0.5)
    sc.castle(ctx, w - 140, h * 0.36, 4)
    ctx.restore()
    coin_rain(ctx, w, h, 16, 7, h * 0.42, h * 0.58)
    title_logo(ctx, w / 2, h * 0.25, lang, 1.0)
    text(ctx, word("subtitle", lang), w / 2, h * 0.92, 30, lang, outline="#3a7a2a", outline_width=6)


def title_logo(ctx, cx, cy, lang, scale):
    rounded_rect(ctx, cx - 270 * scale, cy - 95 * scale, 540 * scale, 190 * scale, 50 * scale)
    fill_lit(ctx, "#fff8e0", cy - 95 * scale, cy + 95 * scale, width=5)
    rounded_rect(ctx, cx - 256 * scale, cy - 81 * scale, 512 * scale, 162 * scale, 40 * scale)
    ctx.set_source_rgba(*rgb(GOLD))
    ctx.set_line_width(4)
    ctx.stroke()
    text(ctx, word("title", lang), cx, cy - 18 * scale, 76 * scale, lang, fill=GOLD, outline="#8a3a00",
         outline_width=12 * scale, max_width=480 * scale)
    text(ctx, "COIN KEEP", cx, cy + 52 * scale, 34 * scale, fill=ROOF, outline=WHITE, outline_width=6 * scale)
    sc.gold_coin(ctx, cx - 250 * scale, cy - 80 * scale, 34 * scale)
    sc.gold_coin(ctx, cx + 252 * scale, cy + 70 * scale, 28 * scale, 0.6)


def loading_background(ctx, w, h):
    """The loading screen: the castle stands on a floating island whose top is 80 units below the
    centre, the bar hangs under it, the loading text below that."""
    sc.sky(ctx, w, h, "#7cc8ff", "#fff4d8")
    sunburst(ctx, w, h, w / 2, h * 0.48, WHITE, 28, 0.16)
    for x, y, s in ((90, 150, 36), (560, 250, 42), (330, 1000, 44), (80, 1070, 30), (570, 960, 34)):
        sc.cloud(ctx, x, y, s)
    top = h / 2 + 80
    ctx.move_to(w / 2 - 230, top)
    ctx.curve_to(w / 2 - 160, top + 120, w / 2 + 160, top + 120, w / 2 + 230, top)
    ctx.close_path()
    fill_lit(ctx, "#b58a5a", top, top + 90, width=4)
    ellipse(ctx, w / 2, top, 232, 26)
    fill_lit(ctx, "#7ccf5a", top - 26, top + 26, width=4)
    rnd = random.Random(3)
    for _ in range(30):
        sparkle(ctx, rnd.uniform(0, w), rnd.uniform(0, h), rnd.uniform(4, 9), WHITE, 0.8)


def touch_prompt(ctx, w, h):
    rounded_rect(ctx, 8, 10, w - 16, h - 20, (h - 20) / 2)
    fill_flat(ctx, (0.16, 0.1, 0.05, 0.6), width=3)
    ctx.save()
    ctx.translate(26, 14)
    ui.pointer(ctx, 60, 80)
    ctx.restore()
    text(ctx, "TOUCH!", w / 2 + 30, h / 2, 46, fill="#fff3a0", outline="#8a3a00", outline_width=7)


def opening_page(ctx, w, h, page, lang):
    """A page of the opening story. The two narration panels cover the middle of the page, so the
    scene is told by the sky above them and the land below them."""
    if page == 0:
        sc.sky(ctx, w, h, "#ff9a6a", "#ffe6b0")
        sunburst(ctx, w, h, w / 2, h * 0.3, "#fff3a0", 20, 0.2)
        ellipse(ctx, w / 2, h * 0.3, 90, 90)
        fill_flat(ctx, "#fff3a0", outline=False)
        for x, y, s in ((110, 260, 34), (530, 300, 40)):
            sc.cloud(ctx, x, y, s, 0.8)
    elif page == 1:
        sc.sky(ctx, w, h)
        sunburst(ctx, w, h, w * 0.85, h * 0.22, WHITE, 18, 0.18)
        ellipse(ctx, w * 0.85, h * 0.22, 60, 60)
        fill_flat(ctx, "#fff6a0", outline=False)
        for x, y, s in ((100, 250, 40), (400, 310, 50), (230, 800, 36), (560, 760, 30)):
            sc.cloud(ctx, x, y, s)
    else:
        sc.sky(ctx, w, h, "#3a4a9a", "#9fc8ff")
        rnd = random.Random(9)
        for _ in range(50):
            sparkle(ctx, rnd.uniform(0, w), rnd.uniform(0, h * 0.7), rnd.uniform(2, 6), "#fff6c8")
        ellipse(ctx, w * 0.2, h * 0.24, 50, 50)
        fill_flat(ctx, "#fff6c8", outline=False)
        ellipse(ctx, w * 0.2 + 18, h * 0.24 - 10, 44, 44)
        fill_flat(ctx, mix("#3a4a9a", "#9fc8ff", 0.24), outline=False)
    gy = h * 0.86
    land = ("#9fdc7c", "#7ccf5a") if page != 2 else ("#6a8aa0", "#5a8a6a")
    sc._hills(ctx, w, gy - 30, 50, land[0], 17 + page, count=3, outline=False)
    sc._hills(ctx, w, gy, 26, land[1], 23 + page, count=4)
    ctx.rectangle(0, gy, w, h - gy)
    fill_lit(ctx, land[1], gy, h, outline=False)
    sc.ground_details(ctx, w, h, gy, 0, seed=page)
    ctx.save()
    ctx.translate(200, gy - 110)
    sc.castle(ctx, 240, 150, [0, 1, 3][page])
    ctx.restore()
    if page < 2:
        ctx.save()
        ctx.translate(20, gy + 10)
        cr.king(ctx, 70, 50, 40, "sad" if page == 0 else "joy")
        ctx.restore()
    if page == 1:
        ctx.save()
        ctx.translate(490, gy - 10)
        cr.hero(ctx, 110, 125, 1)
        ctx.restore()
    if page == 2:
        for i, area in enumerate((0, 2, 4, 9, 7)):
            x = [20, 120, 420, 520, 0][i]
            if i == 4:
                continue
            ctx.save()
            ctx.translate(x, gy + 40)
            cr.monster(ctx, 100, 100, area, 1)
            ctx.restore()
    page_title(ctx, w, 60, lang, page)


def page_title(ctx, w, y, lang, page):
    ctx.save()
    ctx.translate(40, y)
    ui.ribbon(ctx, w - 80, 80, pick(OPENING_TITLES[page], lang), lang, ["#e2574c", "#3fa9f5", "#9b6cf0"][page])
    ctx.restore()


# The opening's narration panels are page-sized overlays: the first panel above the page's centre,
# the second below it, leaving the centre band free for the blinking tap prompt.
PANEL_TOP = (190, 636)
PANEL_H = 310


def opening_panel(ctx, w, h, page, panel, lang):
    x0, y0, pw = 40, PANEL_TOP[panel], w - 80
    ui.panel(ctx, x0, y0, pw, PANEL_H, r=30)
    words = pick(OPENING[page][panel], lang)
    pic_x, pic_y, pic_w, pic_h = x0 + 24, y0 + 24, 190, PANEL_H - 48
    ctx.save()
    rounded_rect(ctx, pic_x, pic_y, pic_w, pic_h, 20)
    ctx.clip()
    ctx.translate(pic_x, pic_y)
    sc.landscape(ctx, pic_w, pic_h, [0, 1, 5][page], ground_frac=0.78)
    ctx.restore()
    who = [("king", "sad"), ("king", "angry"), ("hero", "joy"), ("hero", "happy"), ("king", "joy"),
           ("princess", "joy")][page * 2 + panel]
    ctx.save()
    rounded_rect(ctx, pic_x, pic_y, pic_w, pic_h, 20)
    ctx.clip()
    bust(ctx, who[0], pic_x + pic_w / 2, pic_y + pic_h * 0.5, 64, who[1])
    ctx.restore()
    rounded_rect(ctx, pic_x, pic_y, pic_w, pic_h, 20)
    stroke_outline(ctx, 3)
    text_x = pic_x + pic_w + 24
    text_w = x0 + pw - 30 - text_x
    text(ctx, words, text_x + text_w / 2, y0 + PANEL_H / 2, 32, lang, fill="#4a3014", outline=None,
         max_width=text_w)


def tutorial_window(ctx, w, h, number, lang):
    title, body = TUTORIAL[number]
    ui.panel(ctx, 6, 6, w - 12, h - 16, r=36)
    rounded_rect(ctx, 40, 26, w - 80, 74, 37)
    fill_lit(ctx, "#ff9a2e", 26, 100, width=3)
    text(ctx, pick(title, lang), w / 2, 63, 40, lang, outline="#a04a00", outline_width=7, max_width=w - 120)
    scene_h = 230
    ctx.save()
    rounded_rect(ctx, 40, 120, w - 80, scene_h, 22)
    ctx.clip()
    tutorial_scene(ctx, 40, 120, w - 80, scene_h, number)
    ctx.restore()
    rounded_rect(ctx, 40, 120, w - 80, scene_h, 22)
    stroke_outline(ctx, 3)
    text(ctx, pick(body, lang), w / 2, 120 + scene_h + 95, 28, lang, fill="#4a3014", outline=None,
         max_width=w - 80)


def tutorial_scene(ctx, x, y, w, h, number):
    ctx.save()
    ctx.translate(x, y)
    if number in ("01", "10"):
        sc.top_picture(ctx, w, h, night=number == "10")
        ctx.save()
        ctx.translate(w * 0.2, h * 0.15)
        sc.castle(ctx, w * 0.6, h * 0.8, 2)
        ctx.restore()
        coin_rain(ctx, w, h, 8, int(number), 10, h * 0.5)
        ctx.save()
        ctx.translate(w * 0.55, h * 0.3)
        ui.pointer(ctx, 70, 90)
        ctx.restore()
        if number == "10":
            text(ctx, "×5", w * 0.83, h * 0.25, 60, fill="#ffe066", outline="#c03a00", outline_width=8)
    elif number in ("02", "06"):
        area = 0 if number == "02" else 1
        sc.landscape(ctx, w, h, area, 0.72, 3)
        ctx.save()
        ctx.translate(10, 10)
        cr.monster(ctx, 200, h - 20, area, 1)
        ctx.restore()
        ctx.save()
        ctx.translate(w - 120, h / 2 - 50)
        plus_button(ctx, 100, 100)
        ctx.restore()
        ctx.save()
        ctx.translate(w - 100, h / 2 + 10)
        ui.pointer(ctx, 60, 80)
        ctx.restore()
    elif number == "03":
        sc.hero_strip(ctx, w, h, 0)
        for i, k in enumerate((0, 1, 2)):
            ctx.save()
            ctx.translate(30 + i * 110, h * 0.35)
            cr.monster(ctx, 100, 100, k, 1)
            ctx.restore()
        ctx.save()
        ctx.translate(w - 140, h * 0.25)
        cr.hero(ctx, 110, 130, 1)
        ctx.restore()
        coin_rain(ctx, w, h, 6, 3, 10, h * 0.35)
    elif number == "04":
        shop_background(ctx, w, h)
        for i in range(1, 4):
            ctx.save()
            ctx.translate(20 + (i - 1) * 150, 40)
            castle_list(ctx, 140, 130, i + 1)
            ctx.restore()
        sc.gold_coin(ctx, w / 2, h - 40, 22)
    elif number in ("05",):
        sc.top_picture(ctx, w, h)
        cr.devil(ctx, w * 0.6, h * 0.45, 50, "angry")
        ctx.save()
        ctx.translate(w * 0.6 + 10, h * 0.45)
        ui.pointer(ctx, 60, 80)
        ctx.restore()
    elif number == "08":
        sc.top_picture(ctx, w, h)
        cr.princess(ctx, w * 0.5, h * 0.35, 56, "joy")
        for px, py in ((0.25, 0.3), (0.75, 0.4)):
            heart(ctx, w * px, h * py, 14)
    else:
        sc.top_picture(ctx, w, h, night=True)
        cr.princess(ctx, w * 0.3, h * 0.38, 50, "angry")
        ui.shield_icon(ctx, w * 0.7, h * 0.5, 140)
    ctx.restore()


def tutorial_reward(ctx, w, h, number, lang):
    (title, amount) = TUTORIAL_REWARDS[number]
    band_top = 30
    ctx.rectangle(0, band_top, w, h - 60)
    fill_lit(ctx, "#ffb400", band_top, h - 30, outline=False, strength=1.4)
    sunburst(ctx, w, h, 110, h / 2, WHITE, 16, 0.25)
    for y in (band_top, h - 30):
        ctx.rectangle(0, y - 4, w, 8)
        fill_flat(ctx, WHITE, outline=False)
    sc.gold_coin(ctx, 110, h / 2, 64)
    text(ctx, pick(title, lang), 390, h / 2 - 30, 40, lang, outline="#a04a00", outline_width=7, max_width=460)
    text(ctx, amount, 390, h / 2 + 38, 54, fill="#fff3a0", outline="#a04a00", outline_width=8)


def settings_background(ctx, w, h, lang):
    sc.sky(ctx, w, h, "#8fd3ff", "#e6f7ff")
    for x, y, s in ((90, 40, 24), (540, 70, 28)):
        sc.cloud(ctx, x, y, s)
    ui.panel(ctx, 30, 20, w - 60, 470, r=34)
    rounded_rect(ctx, 150, 30, w - 300, 70, 35)
    fill_lit(ctx, "#3fa9f5", 30, 100, width=3)
    text(ctx, word("settings", lang), w / 2, 65, 40, lang, outline="#1a5a9a", outline_width=7)
    # rows line up with the switches (centres 173, 278 and 383 units below the top)
    for i, (key, y) in enumerate((("push", 173), ("music", 278), ("effects", 383))):
        rounded_rect(ctx, 60, y - 42, w - 120, 84, 20)
        ctx.set_source_rgba(*alpha("#f4e2bc", 0.9))
        ctx.fill()
        icon = [bell_icon, note_icon, speaker_icon][i]
        icon(ctx, 110, y, 50)
        _left_text(ctx, word(key, lang), 150, y, 32, lang)
    ctx.rectangle(0, 520, w, h - 520)
    fill_lit(ctx, "#7ccf5a", 520, h, outline=False)
    # below the language plate the meadow runs on to the foot of the screen
    sc.ground_details(ctx, w, h, 700, 0, seed=16)


def _left_text(ctx, s, x, cy, size, lang):
    """Dark text starting at x, centred on cy."""
    lo = layout(ctx, s, size, lang)
    _, logical = lo.get_pixel_extents()
    ctx.move_to(x, cy - logical.height / 2 - logical.y)
    ctx.set_source_rgba(*rgb("#4a3014"))
    PangoCairo.show_layout(ctx, lo)


def bell_icon(ctx, cx, cy, s):
    ctx.move_to(cx - s * 0.35, cy + s * 0.25)
    ctx.curve_to(cx - s * 0.3, cy - s * 0.45, cx + s * 0.3, cy - s * 0.45, cx + s * 0.35, cy + s * 0.25)
    ctx.close_path()
    fill_lit(ctx, GOLD, cy - s * 0.4, cy + s * 0.25, width=2.5)
    ellipse(ctx, cx, cy + s * 0.32, s * 0.09, s * 0.09)
    fill_flat(ctx, GOLD_SHADE, width=2)


def note_icon(ctx, cx, cy, s):
    ellipse(ctx, cx - s * 0.15, cy + s * 0.25, s * 0.16, s * 0.12)
    fill_flat(ctx, "#ff6fa0", width=2.5)
    ctx.rectangle(cx - s * 0.02, cy - s * 0.35, s * 0.06, s * 0.6)
    fill_flat(ctx, "#ff6fa0", width=2)
    polygon(ctx, [(cx + s * 0.04, cy - s * 0.35), (cx + s * 0.3, cy - s * 0.2), (cx + s * 0.04, cy - s * 0.1)])
    fill_flat(ctx, "#ff6fa0", width=2)


def speaker_icon(ctx, cx, cy, s):
    polygon(ctx, [(cx - s * 0.35, cy - s * 0.12), (cx - s * 0.15, cy - s * 0.12), (cx + s * 0.08, cy - s * 0.32),
                  (cx + s * 0.08, cy + s * 0.32), (cx - s * 0.15, cy + s * 0.12), (cx - s * 0.35, cy + s * 0.12)])
    fill_flat(ctx, "#3fa9f5", width=2.5)
    for r in (0.2, 0.34):
        ctx.arc(cx + s * 0.1, cy, s * r, -0.8, 0.8)
        ctx.set_source_rgba(*rgb(OUTLINE))
        ctx.set_line_width(3)
        ctx.stroke()


def footer_plate(ctx, w, h, lang):
    ctx.rectangle(0, 6, w, h - 12)
    fill_lit(ctx, "#a8683a", 6, h - 6, outline=False)
    ctx.rectangle(0, 6, w, 5)
    ctx.rectangle(0, h - 11, w, 5)
    ctx.set_source_rgba(*rgb(GOLD))
    ctx.fill()
    # on the left, clear of the back button that hangs over the plate's right half
    text(ctx, word("language", lang), 200, h / 2, 34, lang, outline="#5a2e10", outline_width=6, max_width=360)


def select_plate(ctx, w, h):
    rounded_rect(ctx, 6, 6, w - 12, h - 12, 26)
    fill_lit(ctx, "#fff8e8", 6, h - 6, width=3)
    globe(ctx, 70, h / 2, 64)


def globe(ctx, cx, cy, s):
    ellipse(ctx, cx, cy, s / 2, s / 2)
    fill_lit(ctx, "#3fa9f5", cy - s / 2, cy + s / 2, width=2.5)
    ctx.save()
    ellipse(ctx, cx, cy, s / 2, s / 2)
    ctx.clip()
    for dx, dy, rx, ry in ((-0.15, -0.1, 0.2, 0.16), (0.18, 0.15, 0.18, 0.2)):
        ellipse(ctx, cx + dx * s, cy + dy * s, rx * s, ry * s)
    ctx.set_source_rgba(*rgb("#7ccf5a"))
    ctx.fill()
    ctx.restore()
    ellipse(ctx, cx, cy, s / 2, s / 2)
    stroke_outline(ctx, 2.5)


def blank_button(ctx, w, h):
    rounded_rect(ctx, 4, 9, w - 8, h - 13, (h - 13) * 0.42)
    fill_flat(ctx, shade("#9b6cf0", 0.6), width=3)
    rounded_rect(ctx, 4, 4, w - 8, h - 15, (h - 15) * 0.42)
    fill_lit(ctx, "#9b6cf0", 4, h - 11, width=3, strength=1.3)
    gloss(ctx, 4, 4, w - 8, h - 15, (h - 15) * 0.42, a=0.45)


def check_mark(ctx, w, h):
    ellipse(ctx, w / 2, h / 2, w * 0.45, h * 0.45)
    fill_lit(ctx, "#5cc84a", 0, h, width=3, strength=1.4)
    ctx.move_to(w * 0.27, h * 0.52)
    ctx.line_to(w * 0.44, h * 0.68)
    ctx.line_to(w * 0.74, h * 0.34)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(w * 0.11)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.stroke()


# ---- area opening -----------------------------------------------------------------------------------


def flash(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 0.9, 1)
    g.add_color_stop_rgba(0.6, 1, 0.96, 0.7, 0.85)
    g.add_color_stop_rgba(1, 1, 0.9, 0.5, 0.5)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()


def light_beams(ctx, w, h):
    g = cairo.RadialGradient(w / 2, h / 2, 0, w / 2, h / 2, w / 2)
    g.add_color_stop_rgba(0, 1, 1, 0.85, 0.95)
    g.add_color_stop_rgba(1, 1, 0.9, 0.4, 0)
    ctx.save()
    ctx.translate(w / 2, h / 2)
    for i in range(16):
        a0 = i * math.pi / 8
        ctx.move_to(0, 0)
        ctx.arc(0, 0, w / 2, a0, a0 + math.pi / 16)
        ctx.close_path()
    ctx.restore()
    ctx.set_source(g)
    ctx.fill()


def stencil(ctx, w, h):
    ctx.rectangle(0, 0, w, h)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()


def closed_half(ctx, w, h, side):
    """One half of the curtain drawn over a locked area's row; the two halves part when it opens.
    Each picture is the whole row's size with its half drawn and the other half clear."""
    x0 = 0 if side == "left" else w / 2
    half = w / 2
    folds = 6
    for i in range(folds):
        fx = x0 + i * half / folds
        g = cairo.LinearGradient(fx, 0, fx + half / folds, 0)
        g.add_color_stop_rgba(0, *shade("#c8384a", 0.72))
        g.add_color_stop_rgba(0.45, *shade("#c8384a", 1.25))
        g.add_color_stop_rgba(1, *shade("#c8384a", 0.8))
        ctx.rectangle(fx, 0, half / folds + 0.5, h)
        ctx.set_source(g)
        ctx.fill()
    # the valance along the top and the golden fringe along the bottom
    ctx.rectangle(x0, 0, half, 26)
    fill_lit(ctx, "#9a2236", 0, 26, outline=False, strength=1.3)
    for i in range(8):
        cx = x0 + (i + 0.5) * half / 8
        ctx.arc(cx, 26, half / 16, 0, math.pi)
    ctx.set_source_rgba(*rgb("#9a2236"))
    ctx.fill()
    ctx.rectangle(x0, 24, half, 4)
    ctx.set_source_rgba(*rgb(GOLD))
    ctx.fill()
    for i in range(24):
        fx = x0 + (i + 0.5) * half / 24
        polygon(ctx, [(fx - 5, h - 14), (fx + 5, h - 14), (fx, h - 2)])
    ctx.set_source_rgba(*rgb(GOLD))
    ctx.fill()
    ctx.rectangle(x0, h - 18, half, 5)
    ctx.set_source_rgba(*rgb(GOLD_SHADE))
    ctx.fill()
    # the inner edge with a gold rope where the halves meet
    edge = w / 2
    ctx.rectangle(edge - 4 if side == "left" else edge, 0, 4, h)
    ctx.set_source_rgba(*rgb(GOLD))
    ctx.fill()
    ctx.rectangle(x0, 0, half, h)
    ctx.set_source_rgba(*OUTLINE)
    ctx.set_line_width(2)
    ctx.stroke()


def row_shade(ctx, w, h):
    """Laid over every row, monsters included: a soft shadow along the top and bottom edges that
    separates the rows and keeps the middle untouched."""
    for y0, y1, a0, a1 in ((0, 18, 0.35, 0.0), (h - 12, h, 0.0, 0.3)):
        g = cairo.LinearGradient(0, y0, 0, y1)
        g.add_color_stop_rgba(0, 0.12, 0.07, 0.02, a0)
        g.add_color_stop_rgba(1, 0.12, 0.07, 0.02, a1)
        ctx.rectangle(0, y0, w, y1 - y0)
        ctx.set_source(g)
        ctx.fill()
    ctx.rectangle(0, h - 2, w, 2)
    ctx.set_source_rgba(0.2, 0.12, 0.05, 0.5)
    ctx.fill()


# ---- dispatch ---------------------------------------------------------------------------------------


def paint(ctx, name, w, h, lang):
    """Draws the picture called `name` (its manifest name, folders included) into a w x h box."""
    base = name.split("/")[-1]
    stem = base.rsplit(".", 1)[0]
    m = re.fullmatch
    if stem.startswith("splash_"):
        return splash(ctx, w, h, lang)
    if stem == "nowloading_bg":
        return loading_background(ctx, w, h)
    if stem in ("bar", "bar_n"):
        return ui.bar(ctx, w, h, stem == "bar_n")
    if stem == "touch":
        return touch_prompt(ctx, w, h)
    if r := m(r"op_0(\d)_(\d)", stem):
        page, part = int(r.group(1)), int(r.group(2))
        return opening_page(ctx, w, h, page, lang) if part == 0 else opening_panel(ctx, w, h, page, part - 1, lang)
    if r := m(r"top_bg_(\d)", stem):
        return top_bg(ctx, w, h, r.group(1) == "1")
    if r := m(r"top_hero_bg(\d\d)", stem):
        return sc.hero_strip(ctx, w, h, int(r.group(1)) - 1)
    if stem == "top_hero_iwakage":
        return ui.soft_band(ctx, w, h, a=0.4)
    if r := m(r"castle(\d\d)", stem):
        return castle_frame(ctx, w, h, int(r.group(1)))
    if stem == "top_bg_square":
        return settings_button(ctx, w, h)
    if r := m(r"top_e_0(\d)", stem):
        return animation_toggle(ctx, w, h, r.group(1) == "0")
    if stem == "top_f_header":
        return header(ctx, w, h)
    if stem == "top_right":
        return header_right(ctx, w, h)
    if stem == "tap":
        return tap_label(ctx, w, h, lang)
    if stem == "tap_bonus":
        return tap_bonus(ctx, w, h, lang)
    if r := m(r"top_left_(\d\d)", stem):
        return portrait(ctx, w, h, int(r.group(1)))
    if stem == "top_f_footer":
        return comment_box(ctx, w, h)
    if r := m(r"coin_min(\d)_([abc])", stem):
        return coin_frame(ctx, w, h, int(r.group(1)), r.group(2))
    if r := m(r"area_bg(\d\d)", stem):
        return area_row(ctx, w, h, int(r.group(1)) - 1)
    if stem == "area_bg_secret00":
        return flash(ctx, w, h)
    if stem == "area_bg_secret01":
        return light_beams(ctx, w, h)
    if r := m(r"area_bg_secret02_(left|right)", stem):
        return closed_half(ctx, w, h, r.group(1))
    if stem == "area_bg_kage":
        return row_shade(ctx, w, h)
    if stem == "mask":
        return stencil(ctx, w, h)
    if r := m(r"area_m_(\d\d)(_secret)?", stem):
        return area_monster(ctx, w, h, int(r.group(1)) - 1, bool(r.group(2)))
    if r := m(r"area_m_(\d\d)_s(\d)", stem):
        return area_walker(ctx, w, h, int(r.group(1)) - 1, int(r.group(2)))
    if r := m(r"area_m_12_m(\d)", stem):
        return boss_frame(ctx, w, h, int(r.group(1)))
    if stem == "plus":
        return plus_button(ctx, w, h)
    if r := m(r"top_hero_m(\d\d)_(\d)", stem):
        return field_walker(ctx, w, h, int(r.group(1)) - 1, int(r.group(2)))
    if r := m(r"top_hero_ch0(\d)", stem):
        return hero_walk(ctx, w, h, int(r.group(1)))
    if r := m(r"menu(\d)", stem):
        return bottom_bar(ctx, w, h, int(r.group(1)))
    if r := m(r"menu(\d?)_b", stem):
        kind = {"0": "castle", "1": "shop", "2": "record", "": "more"}[r.group(1)]
        return menu_button(ctx, w, h, kind, lang)
    if r := m(r"mark_(star|devil|shop)", stem):
        return ui.mark(ctx, w, h, r.group(1))
    if stem == "window_waku":
        return ui.window_frame(ctx, w, h)
    if stem == "sen":
        return ui.divider(ctx, w, h)
    if stem == "batsu":
        return ui.close_button(ctx, w, h)
    if r := m(r"sii_(shield|fever|share)", stem):
        return ui.boost_tile(ctx, w, h, r.group(1))
    if stem == "sii_bg":
        return list_tile(ctx, w, h)
    if stem == "ad_00":
        return promo_tile(ctx, w, h)
    if stem.startswith("btn_"):
        return action_button(ctx, w, h, stem[4:], lang)
    if r := m(r"m_(\d\d)_(\d)(_secret)?", stem):
        return monster_window(ctx, w, h, int(r.group(1)) - 1, int(r.group(2)), bool(r.group(3)))
    if stem == "tutorial_y":
        return ui.pointer(ctx, w, h)
    if r := m(r"tutorial_w_(\d\d)", stem):
        return tutorial_window(ctx, w, h, r.group(1), lang)
    if r := m(r"tutorial_c_(\d\d)", stem):
        return tutorial_reward(ctx, w, h, r.group(1), lang)
    if r := m(r"random_luc0(\d)_([ab])", stem):
        return princess_visitor(ctx, w, h, int(r.group(1)), r.group(2))
    if r := m(r"random_win0(\d)_([ab])", stem):
        return devil_visitor(ctx, w, h, int(r.group(1)), r.group(2))
    if r := m(r"random_item00_([ab])", stem):
        return owl_visitor(ctx, w, h, r.group(1))
    if r := m(r"cut_(tha|boo|win|esc)", stem):
        return cut_in(ctx, w, h, r.group(1))
    if stem == "shop_bg":
        return shop_background(ctx, w, h)
    if r := m(r"(shop|record)_bar_(\w+)", stem):
        key, colour = {
            "shop_i": ("bar_items", "#ff9a2e"), "shop_c": ("bar_castles", "#e2574c"),
            "shop_m": ("bar_monsters", "#5cc84a"), "record_info": ("bar_rank", "#3fa9f5"),
            "record_r": ("bar_info", "#e2574c"), "record_m": ("bar_medals", "#ffb400"),
            "record_hm": ("bar_special", "#ff6fa0"), "record_s": ("bar_story", "#9b6cf0"),
        }[r.group(1) + "_" + r.group(2)]
        # The medal and story bars carry the section's count on their left half.
        counted = r.group(1) == "record" and r.group(2) in ("m", "hm", "s")
        return ui.ribbon(ctx, w, h, word(key, lang), lang, colour, count_left=counted)
    if stem == "button":
        return tap_area(ctx, w, h)
    if r := m(r"lock0(\d)", stem):
        return ui.padlock(ctx, w, h)
    if stem in ("sumi", "sumi2"):
        return ui.stamp(ctx, w, h, word("done", lang), lang, see_through=stem == "sumi2")
    # the shop's castle entries: entry i shows "sic" + (i + 1), the castle of level i
    if r := m(r"sic0(\d)", stem):
        return castle_list(ctx, w, h, int(r.group(1)) - 1)
    if r := m(r"sic0(\d)_b", stem):
        return castle_large(ctx, w, h, int(r.group(1)) - 1)
    if stem == "sic_secret":
        return castle_secret(ctx, w, h)
    if r := m(r"sim(\d\d)", stem):
        return shop_row(ctx, w, h, int(r.group(1)) - 1)
    if stem == "sim_secret":
        return shop_row_secret(ctx, w, h)
    if r := m(r"sim_s0(\d)", stem):
        return shop_row_shade(ctx, w, h, 2 if r.group(1) == "1" else 1)
    if r := m(r"rim0(\d)", stem):
        return medal_frame(ctx, w, h, int(r.group(1)))
    if stem == "rim_secret":
        return medal_frame(ctx, w, h, None)
    if stem == "92":
        return tap_area(ctx, w, h)
    if stem == "share_android":
        return action_button(ctx, w, h, "share", lang)
    if r := m(r"c(\d\d)", stem):
        return share_picture(ctx, w, h, level=int(r.group(1)))
    if r := m(r"m(\d\d)", stem):
        return share_picture(ctx, w, h, area=int(r.group(1)) - 1)
    if stem.startswith("system_bg_"):
        return settings_background(ctx, w, h, lang)
    if stem == "system_b_re":
        return action_button(ctx, w, h, "back", lang)
    if stem in ("system_b_on", "system_b_off"):
        return ui.toggle_switch(ctx, w, h, stem.endswith("on"))
    if stem == "system_footer_l":
        return footer_plate(ctx, w, h, lang)
    if stem == "system_footer_l_select":
        return select_plate(ctx, w, h)
    if stem == "system_b_select":
        return blank_button(ctx, w, h)
    if stem == "system_language":
        return check_mark(ctx, w, h)
    raise KeyError("no painter for " + name)


# Action buttons: words, colour and icon by the button's name (without "btn_").
ACTIONS = {
    "ok": ("ok", "go", None),
    "item": ("watch", "video", ui.film_icon),
    "ad_play": ("play", "pink", None),
    "summons": ("summon", "go", ui.coin_icon),
    "release": ("release", "go", ui.coin_icon),
    "summons_g": ("summon", "grey", None),
    "summons_g2": ("summoned", "grey", None),
    "build": ("build", "go", ui.coin_icon),
    "build_g": ("build", "grey", None),
    "build_g2": ("built", "grey", None),
    "use": ("use", "use", None),
    "use_g": ("in_use", "grey", None),
    "ad": ("video_get", "video", ui.film_icon),
    "ad_1": ("preparing", "grey", None),
    "share": ("share", "pink", lambda ctx, cx, cy, s: ui.share_icon(ctx, cx, cy, s, WHITE)),
    "back": ("back", "#3fa9f5", None),
}


def action_button(ctx, w, h, kind, lang):
    key, colour, icon = ACTIONS[kind]
    ui.button(ctx, w, h, word(key, lang), lang, colour, icon)
