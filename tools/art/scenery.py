"""Painters of places: the twelve area landscapes, the castle by level and the castle screen's top."""

import math
import random

import cairo

from style import (GOLD, GOLD_SHADE, GRASS, ROOF, SKY, STONE, STONE_SHADE, ellipse, fill_flat, fill_lit, mix,
                   polygon, rgb, rounded_rect, shade, soft_shadow, sparkle, stroke_outline)

# Per area (index 0..11): sky top, sky bottom, far hills, near hills, ground, decoration.
AREAS = [
    ("#7cc8ff", "#d8f3ff", "#9fdc7c", "#7ccf5a", "#6bb34a", "trees"),
    ("#6fb9e8", "#cdeedd", "#4f9e5a", "#3e8a4c", "#4f8f3a", "pines"),
    ("#7fd0ff", "#e1f8ff", "#8fd8c8", "#4fb6d8", "#3a9cc8", "water"),
    ("#ffbf75", "#ffe9b8", "#f0c27a", "#e5a95a", "#d9984a", "cacti"),
    ("#4b3f6b", "#8a76b0", "#5d4f80", "#473c63", "#3a3152", "crystals"),
    ("#8fc6ef", "#e8f2f8", "#a8a0a0", "#8f8480", "#7a6f68", "rocks"),
    ("#a9d8ff", "#f2fbff", "#dfefff", "#c8e2f8", "#e9f4ff", "snow"),
    ("#ff8a5c", "#ffd08a", "#8a4a3a", "#6b3a30", "#5a302a", "lava"),
    ("#5a5a8f", "#a8a0c8", "#4a4a6a", "#3f3f5a", "#35354a", "graves"),
    ("#9fe0ff", "#ffffff", "#ffffff", "#e8f6ff", "#c8ecff", "clouds"),
    ("#ffb38a", "#ffe4c8", "#b08a70", "#8f6f58", "#7a5a46", "spires"),
    ("#3a2450", "#8a4a7a", "#4a2a5a", "#38204a", "#2a1838", "dark"),
]


def _hills(ctx, w, base, amp, colour, seed, count=4, outline=True):
    rnd = random.Random(seed)
    ctx.move_to(0, base)
    x = 0.0
    step = w / count
    while x < w:
        nx = x + step
        peak = base - amp * (0.6 + 0.4 * rnd.random())
        ctx.curve_to(x + step * 0.3, peak, nx - step * 0.3, peak, nx, base)
        x = nx
    ctx.line_to(w, 10000)
    ctx.line_to(0, 10000)
    ctx.close_path()
    if outline:
        fill_lit(ctx, colour, base - amp, base + amp, width=3)
    else:
        fill_flat(ctx, colour, outline=False)


def _tree(ctx, x, y, s, kind, colour):
    if kind == "pines":
        ctx.rectangle(x - s * 0.08, y - s * 0.3, s * 0.16, s * 0.3)
        fill_flat(ctx, "#7a5232", width=2)
        for i in range(3):
            yy = y - s * 0.25 - i * s * 0.28
            polygon(ctx, [(x - s * (0.45 - i * 0.1), yy), (x, yy - s * 0.45), (x + s * (0.45 - i * 0.1), yy)])
            fill_lit(ctx, colour, yy - s * 0.45, yy, width=2.5)
    else:
        ctx.rectangle(x - s * 0.09, y - s * 0.4, s * 0.18, s * 0.4)
        fill_flat(ctx, "#8a5a34", width=2)
        ellipse(ctx, x, y - s * 0.7, s * 0.42, s * 0.4)
        fill_lit(ctx, colour, y - s * 1.1, y - s * 0.3, width=2.5)


def _deco(ctx, w, h, ground_y, deco, colours, seed):
    rnd = random.Random(seed)
    far, near, ground = colours
    if deco in ("trees", "pines"):
        for i in range(7):
            x = 40 + i * (w - 80) / 6 + rnd.uniform(-20, 20)
            _tree(ctx, x, ground_y + rnd.uniform(-6, 4), rnd.uniform(50, 80), deco,
                  shade(near, 0.85 if deco == "pines" else 1.1))
    elif deco == "water":
        ctx.rectangle(0, ground_y - 6, w, h)
        fill_lit(ctx, "#5cc3ea", ground_y, h, outline=False)
        for i in range(9):
            x = rnd.uniform(0, w)
            y = rnd.uniform(ground_y + 10, h - 10)
            ctx.move_to(x - 18, y)
            ctx.curve_to(x - 9, y - 6, x + 9, y - 6, x + 18, y)
            ctx.set_source_rgba(1, 1, 1, 0.7)
            ctx.set_line_width(3)
            ctx.stroke()
        for x in (60, 580):
            for k in range(3):
                ctx.move_to(x + k * 10, ground_y)
                ctx.curve_to(x + k * 10 - 5, ground_y - 30, x + k * 10 + 5, ground_y - 40, x + k * 12, ground_y - 55)
                ctx.set_source_rgba(*rgb("#3f8a3a"))
                ctx.set_line_width(4)
                ctx.stroke()
    elif deco == "cacti":
        for i in range(4):
            x = 70 + i * 160 + rnd.uniform(-20, 20)
            s = rnd.uniform(50, 70)
            rounded_rect(ctx, x - s * 0.13, ground_y - s, s * 0.26, s, s * 0.13)
            fill_lit(ctx, "#5fb35a", ground_y - s, ground_y, width=2.5)
            rounded_rect(ctx, x + s * 0.13, ground_y - s * 0.7, s * 0.22, s * 0.12, s * 0.06)
            rounded_rect(ctx, x + s * 0.25, ground_y - s * 0.85, s * 0.12, s * 0.25, s * 0.06)
            fill_lit(ctx, "#5fb35a", ground_y - s, ground_y, width=2)
        ellipse(ctx, w - 90, 45, 26, 26)
        fill_flat(ctx, "#fff3a0", outline=False)
    elif deco == "crystals":
        for i in range(6):
            x = 40 + i * 110 + rnd.uniform(-15, 15)
            s = rnd.uniform(35, 60)
            hues = ["#7ff0ff", "#ff9ff0", "#b69cff"]
            polygon(ctx, [(x - s * 0.25, ground_y), (x - s * 0.2, ground_y - s * 0.7), (x, ground_y - s),
                          (x + s * 0.2, ground_y - s * 0.7), (x + s * 0.25, ground_y)])
            fill_lit(ctx, hues[i % 3], ground_y - s, ground_y, width=2.5, strength=1.4)
        for i in range(12):
            sparkle(ctx, rnd.uniform(0, w), rnd.uniform(10, ground_y - 40), rnd.uniform(3, 6), a=0.7)
    elif deco == "rocks":
        for i in range(5):
            x = 50 + i * 135 + rnd.uniform(-20, 20)
            s = rnd.uniform(30, 55)
            ctx.move_to(x - s, ground_y)
            ctx.curve_to(x - s, ground_y - s * 0.9, x + s, ground_y - s * 1.1, x + s, ground_y)
            ctx.close_path()
            fill_lit(ctx, "#a39a92", ground_y - s, ground_y, width=2.5)
    elif deco == "snow":
        for i in range(6):
            x = 50 + i * 110 + rnd.uniform(-15, 15)
            _tree(ctx, x, ground_y, rnd.uniform(50, 70), "pines", "#4f8a7a")
            polygon(ctx, [(x - 14, ground_y - 60), (x, ground_y - 80), (x + 14, ground_y - 60)])
            fill_flat(ctx, "#ffffff", outline=False)
        for i in range(30):
            ellipse(ctx, rnd.uniform(0, w), rnd.uniform(0, h), 2.5, 2.5)
            ctx.set_source_rgba(1, 1, 1, 0.9)
            ctx.fill()
    elif deco == "lava":
        for x in (120, 470):
            polygon(ctx, [(x - 110, ground_y + 5), (x - 25, ground_y - 95), (x + 25, ground_y - 95), (x + 110, ground_y + 5)])
            fill_lit(ctx, "#7a3a2e", ground_y - 95, ground_y, width=3)
            ellipse(ctx, x, ground_y - 95, 26, 8)
            fill_flat(ctx, "#ff6a2a", width=2)
            ctx.move_to(x - 10, ground_y - 95)
            ctx.curve_to(x - 20, ground_y - 60, x - 5, ground_y - 40, x - 30, ground_y - 10)
            ctx.set_source_rgba(*rgb("#ff8a2a"))
            ctx.set_line_width(7)
            ctx.stroke()
        ctx.rectangle(0, ground_y + 30, w, 14)
        fill_flat(ctx, "#ff7a2a", outline=False)
    elif deco == "graves":
        for i in range(5):
            x = 60 + i * 130 + rnd.uniform(-20, 20)
            rounded_rect(ctx, x - 18, ground_y - 46, 36, 50, 16)
            fill_lit(ctx, "#a8a8b8", ground_y - 46, ground_y, width=2.5)
            ctx.move_to(x, ground_y - 38)
            ctx.line_to(x, ground_y - 16)
            ctx.move_to(x - 8, ground_y - 30)
            ctx.line_to(x + 8, ground_y - 30)
            ctx.set_source_rgba(0.3, 0.3, 0.4, 1)
            ctx.set_line_width(3)
            ctx.stroke()
        ellipse(ctx, w - 100, 50, 30, 30)
        fill_flat(ctx, "#fff6c8", outline=False)
        ellipse(ctx, w - 88, 42, 26, 26)
        fill_flat(ctx, AREAS[8][0], outline=False)
    elif deco == "clouds":
        for i in range(6):
            x = rnd.uniform(0, w)
            y = rnd.uniform(20, ground_y - 30)
            for dx, r in ((-22, 18), (0, 26), (24, 18)):
                ellipse(ctx, x + dx, y, r, r * 0.8)
            fill_flat(ctx, "#ffffff", outline=False)
        # little floating islands on the horizon
        for x, y, r in ((130, ground_y - 34, 56), (470, ground_y - 48, 44)):
            ctx.move_to(x - r, y)
            ctx.curve_to(x - r * 0.6, y + r * 0.8, x + r * 0.6, y + r * 0.8, x + r, y)
            ctx.close_path()
            fill_lit(ctx, "#c9a06a", y, y + r * 0.6, width=2.5)
            ellipse(ctx, x, y, r, r * 0.18)
            fill_lit(ctx, "#8fdc6a", y - r * 0.18, y + r * 0.18, width=2.5)
            _tree(ctx, x + r * 0.3, y, r * 0.7, "trees", "#6fc85a")
    elif deco == "spires":
        for i in range(5):
            x = 60 + i * 130 + rnd.uniform(-20, 20)
            s = rnd.uniform(60, 100)
            polygon(ctx, [(x - 22, ground_y), (x - 10, ground_y - s), (x + 10, ground_y - s), (x + 22, ground_y)])
            fill_lit(ctx, "#a07a5e", ground_y - s, ground_y, width=2.5)
    elif deco == "dark":
        for i in range(4):
            x = 80 + i * 160
            s = 70 + 20 * (i % 2)
            ctx.rectangle(x - 16, ground_y - s, 32, s)
            fill_lit(ctx, "#4a2e5e", ground_y - s, ground_y, width=2.5)
            polygon(ctx, [(x - 24, ground_y - s), (x, ground_y - s - 40), (x + 24, ground_y - s)])
            fill_flat(ctx, "#7a2a5a", width=2.5)
            ctx.rectangle(x - 5, ground_y - s + 15, 10, 14)
            ctx.set_source_rgba(*rgb("#ffd45a"))
            ctx.fill()
        ellipse(ctx, w - 110, 48, 30, 30)
        fill_flat(ctx, "#ff6a6a", outline=False)


def landscape(ctx, w, h, area, ground_frac=0.7, seed=0, grass_edge=True):
    """The area's landscape filling w x h: sky, far and near hills, ground and its decorations."""
    sky_top, sky_bottom, far, near, ground, deco = AREAS[area]
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgb(sky_top))
    g.add_color_stop_rgba(1, *rgb(sky_bottom))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()
    gy = h * ground_frac
    _hills(ctx, w, gy - h * 0.12, h * 0.18, far, seed + area * 7, count=3, outline=False)
    _hills(ctx, w, gy - h * 0.02, h * 0.1, near, seed + area * 13, count=5)
    ctx.rectangle(0, gy, w, h - gy)
    fill_lit(ctx, ground, gy, h, outline=False)
    _deco(ctx, w, h, gy, deco, (far, near, ground), seed + area)


def sky(ctx, w, h, top=SKY, bottom="#e6f7ff"):
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *rgb(top))
    g.add_color_stop_rgba(1, *rgb(bottom))
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()


def cloud(ctx, x, y, s, a=0.95):
    for dx, dy, r in ((-0.9, 0.1, 0.55), (-0.3, -0.25, 0.75), (0.45, -0.1, 0.65), (1.0, 0.15, 0.45)):
        ellipse(ctx, x + dx * s, y + dy * s, r * s, r * s * 0.8)
    ctx.set_source_rgba(1, 1, 1, a)
    ctx.fill()


# Castle levels: number of side towers, keep width and height (in 0..1 of the box), gold trim, flags.
CASTLE_LEVELS = [
    (0, 0.44, 0.5, False, 1), (1, 0.46, 0.56, False, 1), (2, 0.48, 0.62, False, 2), (2, 0.52, 0.7, False, 3),
    (3, 0.56, 0.78, True, 3), (4, 0.62, 0.86, True, 5), (6, 0.66, 0.95, True, 7),
]


def _tower(ctx, x, base, tw, th, roof, gold, flag):
    rounded_rect(ctx, x - tw / 2, base - th, tw, th, 3)
    fill_lit(ctx, STONE, base - th, base)
    for i in range(3):
        ctx.rectangle(x - tw / 2 + i * tw / 3 + tw / 12, base - th - tw * 0.14, tw / 6, tw * 0.16)
    fill_flat(ctx, STONE_SHADE, width=2)
    ctx.rectangle(x - tw * 0.12, base - th * 0.6, tw * 0.24, th * 0.22)
    fill_flat(ctx, "#5a4a6a", width=2)
    top = base - th - tw * 0.12
    polygon(ctx, [(x - tw * 0.62, top), (x, top - tw * 1.05), (x + tw * 0.62, top)])
    fill_lit(ctx, roof, top - tw, top)
    if gold:
        ctx.move_to(x - tw * 0.62, top)
        ctx.line_to(x + tw * 0.62, top)
        ctx.set_source_rgba(*rgb(GOLD))
        ctx.set_line_width(4)
        ctx.stroke()
    if flag:
        ctx.move_to(x, top - tw * 1.05)
        ctx.line_to(x, top - tw * 1.05 - 18)
        ctx.set_source_rgba(*rgb("#6b4a2a"))
        ctx.set_line_width(2.5)
        ctx.stroke()
        polygon(ctx, [(x, top - tw * 1.05 - 18), (x + 14, top - tw * 1.05 - 13), (x, top - tw * 1.05 - 8)])
        fill_flat(ctx, GOLD if gold else "#5fc7e8", width=1.5)


def castle(ctx, w, h, level):
    """The castle of a level (0..6) standing on the bottom middle of a w x h box; it grows with the level."""
    towers, kw, kh, gold, flags = CASTLE_LEVELS[level]
    base = h - 8
    soft_shadow(ctx, w / 2, base, w * 0.45, 10, 0.25)
    roof = ROOF if level < 5 else "#d94a8a" if level == 5 else "#7a5ae2"
    # the tallest keep, with its roof and star, still fits inside the box
    keep_w, keep_h = w * kw * 0.6, h * kh * 0.55
    positions = []
    # side towers spread out from the keep, the outermost roof staying inside the box
    spacing = w * min(0.09, (0.42 - kw * 0.3) / max(1, (towers + 1) // 2))
    for i in range(towers):
        side = -1 if i % 2 == 0 else 1
        rank = i // 2 + 1
        positions.append((w / 2 + side * (keep_w / 2 + rank * spacing), keep_h * (0.78 - 0.12 * (rank - 1)), rank))
    # wall between the outer towers
    if towers:
        span = max(abs(p[0] - w / 2) for p in positions)
        rounded_rect(ctx, w / 2 - span, base - keep_h * 0.42, span * 2, keep_h * 0.42, 3)
        fill_lit(ctx, STONE_SHADE, base - keep_h * 0.42, base)
    for x, th, rank in sorted(positions, key=lambda p: -p[2]):
        _tower(ctx, x, base, w * 0.085, th, roof, gold, flags >= 3 + rank)
    rounded_rect(ctx, w / 2 - keep_w / 2, base - keep_h, keep_w, keep_h, 4)
    fill_lit(ctx, STONE if level > 0 else "#e0bf8e", base - keep_h, base)
    if level == 0:
        # the first castle is a timber keep: planks instead of stone
        for i in range(1, 5):
            ctx.move_to(w / 2 - keep_w / 2 + 3, base - keep_h * i / 5)
            ctx.line_to(w / 2 + keep_w / 2 - 3, base - keep_h * i / 5)
        ctx.set_source_rgba(*rgb("#a07a4a"))
        ctx.set_line_width(2)
        ctx.stroke()
    # battlements, windows and the gate
    n = 5
    for i in range(n):
        ctx.rectangle(w / 2 - keep_w / 2 + i * keep_w / n + keep_w / (n * 4), base - keep_h - 9, keep_w / (n * 2), 10)
    fill_flat(ctx, STONE, width=2.5)
    for i in range(2 if level < 3 else 3):
        cols = 2 if level < 3 else 3
        x = w / 2 - keep_w / 2 + (i + 0.5) * keep_w / cols
        rounded_rect(ctx, x - 6, base - keep_h * 0.75, 12, 16, 6)
        fill_flat(ctx, "#ffe38a" if level >= 4 else "#5a4a6a", width=2)
    ctx.move_to(w / 2 - keep_w * 0.17, base)
    ctx.line_to(w / 2 - keep_w * 0.17, base - keep_h * 0.3)
    ctx.arc(w / 2, base - keep_h * 0.3, keep_w * 0.17, math.pi, 0)
    ctx.line_to(w / 2 + keep_w * 0.17, base)
    ctx.close_path()
    fill_lit(ctx, "#8a5a34", base - keep_h * 0.47, base)
    # the central roof
    top = base - keep_h - 9
    polygon(ctx, [(w / 2 - keep_w * 0.35, top), (w / 2, top - keep_h * 0.5), (w / 2 + keep_w * 0.35, top)])
    fill_lit(ctx, roof, top - keep_h * 0.5, top)
    if gold:
        star_y = top - keep_h * 0.5 - 10
        from style import star_path
        star_path(ctx, w / 2, star_y, 10, 4.5)
        fill_lit(ctx, GOLD, star_y - 10, star_y + 10, width=2)
    if level >= 6:
        for i in range(6):
            sparkle(ctx, w * (0.15 + 0.14 * i), h * (0.15 + 0.1 * (i % 3)), 5)


def top_picture(ctx, w, h, night=False):
    """The castle screen's top: sky, clouds, hills and a lawn; the castle is drawn on it separately."""
    if night:
        sky(ctx, w, h, "#3a4a9a", "#f0a0c0")
        rnd = random.Random(5)
        for i in range(40):
            sparkle(ctx, rnd.uniform(0, w), rnd.uniform(0, h * 0.55), rnd.uniform(2, 5), "#fff6c8")
        for i, (x, y) in enumerate(((110, 120), (520, 90), (330, 60))):
            ctx.save()
            ctx.translate(x, y)
            for k in range(12):
                a = k * math.pi / 6
                ctx.move_to(0, 0)
                ctx.line_to(math.cos(a) * 26, math.sin(a) * 26)
            ctx.set_source_rgba(*rgb(["#ffd45a", "#ff8ac0", "#8affd4"][i]))
            ctx.set_line_width(3)
            ctx.stroke()
            ctx.restore()
    else:
        sky(ctx, w, h)
        for x, y, s in ((90, 70, 26), (520, 110, 32), (300, 40, 18)):
            cloud(ctx, x, y, s)
    # the castle stands with its foot 325 units below the top of a 450-unit picture
    lawn = h * 0.66
    _hills(ctx, w, lawn - h * 0.08, h * 0.12, "#9fdc7c" if not night else "#6a8a9a", 3, count=3, outline=False)
    _hills(ctx, w, lawn, h * 0.06, GRASS if not night else "#5a8a6a", 11, count=4)
    ctx.rectangle(0, lawn, w, h - lawn)
    fill_lit(ctx, GRASS if not night else "#5a8a6a", lawn, h, outline=False)
    for x in (40, w - 40):
        _tree(ctx, x, lawn + 4, 70, "trees", "#5fb84a" if not night else "#4a7a5a")
    ctx.move_to(w / 2 - 70, h)
    ctx.curve_to(w / 2 - 40, h * 0.86, w / 2 - 26, h * 0.78, w / 2 - 20, h * 0.71)
    ctx.line_to(w / 2 + 20, h * 0.71)
    ctx.curve_to(w / 2 + 26, h * 0.78, w / 2 + 40, h * 0.86, w / 2 + 70, h)
    ctx.close_path()
    fill_flat(ctx, mix("#e8d2a0", "#000000", 0.1 if night else 0), outline=False)


def ground_details(ctx, w, h, gy, area, seed):
    """Tufts, pebbles and flowers scattered over the ground so it reads as land, not a flat band."""
    _, _, far, near, ground, deco = AREAS[area]
    rnd = random.Random(seed)
    dark = shade(ground, 0.82)
    light = shade(ground, 1.25)
    for _ in range(26):
        x, y = rnd.uniform(0, w), rnd.uniform(gy + 14, h - 8)
        kind = rnd.random()
        if deco in ("water", "clouds"):
            ctx.move_to(x - 12, y)
            ctx.curve_to(x - 6, y - 4, x + 6, y - 4, x + 12, y)
            ctx.set_source_rgba(1, 1, 1, 0.55)
            ctx.set_line_width(2.5)
            ctx.stroke()
        elif kind < 0.55:
            for dx in (-5, 0, 5):
                ctx.move_to(x + dx * 0.6, y)
                ctx.line_to(x + dx, y - 7 - abs(dx) * 0.2)
            ctx.set_source_rgba(*dark)
            ctx.set_line_width(2)
            ctx.stroke()
        elif kind < 0.8:
            ellipse(ctx, x, y, rnd.uniform(4, 8), rnd.uniform(2.5, 4))
            ctx.set_source_rgba(*light)
            ctx.fill()
        else:
            colour = {"snow": "#bfe6ff", "lava": "#ffb347", "graves": "#c8c0ff", "dark": "#ff7ab0",
                      "crystals": "#9ff0ff"}.get(deco, rnd.choice(("#ffffff", "#ffe066", "#ff9ec8")))
            for k in range(5):
                a = k * 2 * math.pi / 5
                ellipse(ctx, x + math.cos(a) * 3, y + math.sin(a) * 3, 2.6, 2.6)
            ctx.set_source_rgba(*rgb(colour))
            ctx.fill()
            ellipse(ctx, x, y, 1.8, 1.8)
            ctx.set_source_rgba(*rgb("#ffb400"))
            ctx.fill()


def hero_strip(ctx, w, h, area):
    """The strip of ground at the foot of the castle screen's top, in the colours of an area; the
    hero and the monsters walk along it."""
    _, _, far, near, ground, deco = AREAS[area]
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *shade(near, 1.1))
    g.add_color_stop_rgba(1, *shade(ground, 0.9))
    ctx.move_to(0, h * 0.25)
    for i in range(9):
        x0 = i * w / 8
        ctx.curve_to(x0 + w / 32, h * 0.12, x0 + w / 16 - w / 32, h * 0.12, x0 + w / 16, h * 0.25)
        ctx.curve_to(x0 + w / 16 + w / 32, h * 0.32, x0 + w / 8 - w / 32, h * 0.32, x0 + w / 8, h * 0.25)
    ctx.line_to(w, h)
    ctx.line_to(0, h)
    ctx.close_path()
    ctx.set_source(g)
    ctx.fill_preserve()
    stroke_outline(ctx, 3)
    ctx.save()
    ctx.move_to(0, h * 0.25)
    ctx.line_to(w, h * 0.25)
    ctx.line_to(w, h)
    ctx.line_to(0, h)
    ctx.clip()
    ground_details(ctx, w, h, h * 0.2, area, seed=area * 17 + 3)
    ctx.restore()
    if deco in ("trees", "pines", "snow", "cacti", "crystals", "rocks"):
        for x in (30, w - 30):
            _tree(ctx, x, h * 0.4, 46, "pines" if deco in ("pines", "snow") else "trees", shade(near, 0.9))


def gold_coin(ctx, cx, cy, r, squash=1.0, colours=(GOLD, GOLD_SHADE)):
    face_c, edge = colours
    ellipse(ctx, cx, cy, r * squash, r)
    fill_lit(ctx, edge, cy - r, cy + r, width=max(2.0, r * 0.12))
    ellipse(ctx, cx, cy, r * squash * 0.78, r * 0.78)
    ctx.set_source(fill_gradient(face_c, cy - r, cy + r))
    ctx.fill()
    if squash > 0.35:
        ctx.rectangle(cx - r * squash * 0.12, cy - r * 0.42, r * squash * 0.24, r * 0.84)
        ctx.set_source_rgba(*shade(edge, 1.0))
        ctx.fill()
        sparkle(ctx, cx - r * squash * 0.4, cy - r * 0.45, r * 0.25)


def fill_gradient(colour, y0, y1):
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *shade(colour, 1.35))
    g.add_color_stop_rgba(1, *rgb(colour))
    return g
