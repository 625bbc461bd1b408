"""Painters of living things: the twelve monster families in their four forms, the boss, the hero,
the king and princess portraits, the princess, the devil and the owl."""

import math

from style import (GOLD, GOLD_SHADE, ROOF, ellipse, fill_flat, fill_lit, hue, mix, polygon, rgb, shade,
                   soft_shadow, sparkle, star_path, stroke_outline)

SILHOUETTE = "#4b4163"

# One family per area (index 0..11): body shape and the hue of its first form.
FAMILIES = [
    ("blob", 115), ("mushroom", 8), ("fish", 195), ("beast", 32), ("bat", 275), ("golem", 25),
    ("yeti", 205), ("flame", 18), ("ghost", 250), ("bird", 48), ("dragon", 140), ("demon", 300),
]

# The families that walk on feet (the others float, fly, swim or hop on a stem).
WALKING = ("beast", "golem", "yeti", "bird", "dragon")

# Each bought form shifts the family's hue; form 4 is always the golden one.
FORM_HUE_SHIFT = {1: 0, 2: 40, 3: -60}


def form_colour(area, form):
    shape, h = FAMILIES[area]
    if form == 4:
        # golden, with a touch of the family's own colour so each family's best form stays its own
        return mix(GOLD, hue(h, 0.7, 0.6), 0.28)
    sat, light = 0.62, 0.62
    if shape in ("yeti", "ghost"):
        sat, light = 0.35, 0.82
    if shape == "golem":
        sat, light = 0.25, 0.58
    return hue(h + FORM_HUE_SHIFT[form], sat, light)


def face(ctx, cx, cy, s, mood="happy", eye_gap=0.28):
    """Two shiny eyes and a mouth; s is the face scale (about the body radius). Moods: happy, joy,
    angry, dizzy."""
    for side in (-1, 1):
        ex = cx + side * s * eye_gap
        if mood == "dizzy":
            d = s * 0.11
            ctx.move_to(ex - d, cy - d)
            ctx.line_to(ex + d, cy + d)
            ctx.move_to(ex - d, cy + d)
            ctx.line_to(ex + d, cy - d)
            ctx.set_source_rgba(0.16, 0.11, 0.07, 1)
            ctx.set_line_width(max(2.5, s * 0.07))
            ctx.stroke()
            continue
        ellipse(ctx, ex, cy, s * 0.12, s * 0.16)
        ctx.set_source_rgba(0.16, 0.11, 0.07, 1)
        ctx.fill()
        ellipse(ctx, ex - s * 0.035, cy - s * 0.06, s * 0.045, s * 0.05)
        ctx.set_source_rgba(1, 1, 1, 1)
        ctx.fill()
        if mood == "angry":
            ctx.move_to(ex - side * s * 0.16, cy - s * 0.19)
            ctx.line_to(ex + side * s * 0.12, cy - s * 0.32)
            ctx.set_source_rgba(0.16, 0.11, 0.07, 1)
            ctx.set_line_width(max(2.0, s * 0.07))
            ctx.stroke()
        ellipse(ctx, cx + side * s * (eye_gap + 0.18), cy + s * 0.2, s * 0.1, s * 0.06)
        ctx.set_source_rgba(1, 0.45, 0.5, 0.45)
        ctx.fill()
    ctx.set_source_rgba(0.16, 0.11, 0.07, 1)
    ctx.set_line_width(max(2.0, s * 0.06))
    if mood == "angry":
        ctx.move_to(cx - s * 0.12, cy + s * 0.3)
        ctx.curve_to(cx - s * 0.05, cy + s * 0.22, cx + s * 0.05, cy + s * 0.22, cx + s * 0.12, cy + s * 0.3)
        ctx.stroke()
    elif mood == "joy":
        ctx.move_to(cx - s * 0.14, cy + s * 0.18)
        ctx.curve_to(cx - s * 0.1, cy + s * 0.42, cx + s * 0.1, cy + s * 0.42, cx + s * 0.14, cy + s * 0.18)
        ctx.close_path()
        ctx.set_source_rgba(0.75, 0.2, 0.2, 1)
        ctx.fill_preserve()
        ctx.set_source_rgba(0.16, 0.11, 0.07, 1)
        ctx.stroke()
    else:
        ctx.move_to(cx - s * 0.12, cy + s * 0.2)
        ctx.curve_to(cx - s * 0.05, cy + s * 0.3, cx + s * 0.05, cy + s * 0.3, cx + s * 0.12, cy + s * 0.2)
        ctx.stroke()


def _body(ctx, shape, cx, cy, r, colour, sil):
    """Draws the body of one shape centred on (cx, cy) with radius r; answers the face centre."""
    c = SILHOUETTE if sil else colour
    dark = shade(c, 0.78)
    top, bottom = cy - r, cy + r
    if shape == "blob":
        ctx.move_to(cx, top - r * 0.15)
        ctx.curve_to(cx + r * 0.5, cy - r * 0.6, cx + r * 1.15, cy + r * 0.2, cx + r * 0.9, bottom)
        ctx.line_to(cx - r * 0.9, bottom)
        ctx.curve_to(cx - r * 1.15, cy + r * 0.2, cx - r * 0.5, cy - r * 0.6, cx, top - r * 0.15)
        ctx.close_path()
        fill_lit(ctx, c, top, bottom, strength=1.35)
        return cx, cy + r * 0.3
    if shape == "mushroom":
        ctx.move_to(cx - r * 0.55, cy)
        ctx.curve_to(cx - r * 0.6, bottom, cx + r * 0.6, bottom, cx + r * 0.55, cy)
        ctx.close_path()
        fill_lit(ctx, "#fff1d8" if not sil else c, cy, bottom)
        ctx.move_to(cx - r * 1.1, cy + r * 0.05)
        ctx.curve_to(cx - r * 1.1, top - r * 0.3, cx + r * 1.1, top - r * 0.3, cx + r * 1.1, cy + r * 0.05)
        ctx.close_path()
        fill_lit(ctx, c, top, cy)
        if not sil:
            for dx, dy, rr in ((-0.5, -0.35, 0.16), (0.2, -0.6, 0.13), (0.6, -0.2, 0.14)):
                ellipse(ctx, cx + dx * r, cy + dy * r, rr * r, rr * r)
                ctx.set_source_rgba(1, 1, 1, 0.9)
                ctx.fill()
        return cx, cy + r * 0.5
    if shape == "fish":
        polygon(ctx, [(cx + r * 0.7, cy), (cx + r * 1.25, cy - r * 0.55), (cx + r * 1.25, cy + r * 0.55)])
        fill_flat(ctx, dark)
        ellipse(ctx, cx - r * 0.1, cy, r * 0.95, r * 0.75)
        fill_lit(ctx, c, cy - r * 0.75, cy + r * 0.75, strength=1.3)
        polygon(ctx, [(cx - r * 0.3, cy - r * 0.7), (cx + r * 0.1, cy - r * 1.1), (cx + r * 0.35, cy - r * 0.62)])
        fill_flat(ctx, dark)
        return cx - r * 0.3, cy
    if shape == "beast":
        for side in (-1, 1):
            polygon(ctx, [(cx + side * r * 0.3, cy - r * 0.6), (cx + side * r * 0.85, cy - r * 1.2),
                          (cx + side * r * 0.9, cy - r * 0.3)])
            fill_flat(ctx, c)
        ctx.move_to(cx + r * 0.7, cy + r * 0.6)
        ctx.curve_to(cx + r * 1.5, cy + r * 0.3, cx + r * 1.3, cy - r * 0.7, cx + r * 1.0, cy - r * 0.2)
        ctx.curve_to(cx + r * 1.05, cy + r * 0.2, cx + r * 0.9, cy + r * 0.5, cx + r * 0.6, cy + r * 0.4)
        ctx.close_path()
        fill_flat(ctx, shade(c, 1.25))
        ellipse(ctx, cx, cy + r * 0.05, r * 0.9, r * 0.85)
        fill_lit(ctx, c, top, bottom)
        ellipse(ctx, cx, cy + r * 0.35, r * 0.45, r * 0.3)
        ctx.set_source_rgba(*shade(c, 1.5))
        ctx.fill()
        return cx, cy
    if shape == "bat":
        for side in (-1, 1):
            pts = [(cx + side * r * 0.5, cy - r * 0.2), (cx + side * r * 1.4, cy - r * 0.8),
                   (cx + side * r * 1.3, cy + r * 0.1), (cx + side * r * 1.0, cy - r * 0.05),
                   (cx + side * r * 0.9, cy + r * 0.35), (cx + side * r * 0.5, cy + r * 0.3)]
            polygon(ctx, pts)
            fill_flat(ctx, dark)
            polygon(ctx, [(cx + side * r * 0.25, cy - r * 0.6), (cx + side * r * 0.5, cy - r * 1.05),
                          (cx + side * r * 0.65, cy - r * 0.5)])
            fill_flat(ctx, c)
        ellipse(ctx, cx, cy, r * 0.7, r * 0.72)
        fill_lit(ctx, c, cy - r * 0.7, cy + r * 0.7)
        return cx, cy
    if shape == "golem":
        ctx.save()
        from style import rounded_rect
        rounded_rect(ctx, cx - r * 0.95, top + r * 0.1, r * 1.9, r * 1.85, r * 0.45)
        fill_lit(ctx, c, top, bottom)
        if not sil:
            ctx.move_to(cx - r * 0.6, top + r * 0.4)
            ctx.line_to(cx - r * 0.4, top + r * 0.6)
            ctx.line_to(cx - r * 0.5, top + r * 0.8)
            ctx.move_to(cx + r * 0.55, bottom - r * 0.5)
            ctx.line_to(cx + r * 0.75, bottom - r * 0.3)
            ctx.set_source_rgba(*shade(c, 0.6))
            ctx.set_line_width(2.5)
            ctx.stroke()
            ellipse(ctx, cx, top + r * 0.2, r * 0.5, r * 0.18)
            ctx.set_source_rgba(*hue(110, 0.45, 0.55))
            ctx.fill()
        ctx.restore()
        return cx, cy + r * 0.1
    if shape == "yeti":
        n = 11
        pts = []
        for i in range(n * 2):
            a = math.pi * 2 * i / (n * 2)
            rr = r * (1.0 if i % 2 == 0 else 0.86)
            pts.append((cx + rr * math.cos(a), cy + rr * 0.95 * math.sin(a)))
        polygon(ctx, pts)
        fill_lit(ctx, c, top, bottom, strength=1.3)
        ellipse(ctx, cx, cy + r * 0.05, r * 0.55, r * 0.45)
        ctx.set_source_rgba(*(shade(c, 0.85) if not sil else rgb(c)))
        ctx.fill()
        return cx, cy + r * 0.05
    if shape == "flame":
        ctx.move_to(cx, top - r * 0.35)
        ctx.curve_to(cx + r * 0.3, cy - r * 0.6, cx + r * 0.6, cy - r * 0.9, cx + r * 0.65, cy - r * 0.8)
        ctx.curve_to(cx + r * 1.2, cy, cx + r * 1.0, bottom, cx, bottom)
        ctx.curve_to(cx - r * 1.0, bottom, cx - r * 1.2, cy, cx - r * 0.65, cy - r * 0.6)
        ctx.curve_to(cx - r * 0.5, cy - r * 0.2, cx - r * 0.3, cy - r * 0.4, cx, top - r * 0.35)
        ctx.close_path()
        fill_lit(ctx, c, top, bottom, strength=1.45)
        if not sil:
            ellipse(ctx, cx, cy + r * 0.45, r * 0.5, r * 0.42)
            ctx.set_source_rgba(1, 0.93, 0.55, 0.85)
            ctx.fill()
        return cx, cy + r * 0.35
    if shape == "ghost":
        ctx.move_to(cx - r * 0.85, bottom)
        ctx.curve_to(cx - r * 0.95, top - r * 0.2, cx + r * 0.95, top - r * 0.2, cx + r * 0.85, bottom)
        for i in range(4):
            x0 = cx + r * 0.85 - (i + 1) * r * 0.425
            ctx.curve_to(x0 + r * 0.3, bottom - r * 0.3, x0 + r * 0.1, bottom - r * 0.3, x0, bottom)
        ctx.close_path()
        fill_lit(ctx, c, top, bottom, strength=1.3)
        return cx, cy
    if shape == "bird":
        polygon(ctx, [(cx - r * 0.1, top + r * 0.05), (cx - r * 0.3, top - r * 0.45), (cx + r * 0.1, top - r * 0.2),
                      (cx + r * 0.25, top - r * 0.5), (cx + r * 0.3, top + r * 0.1)])
        fill_flat(ctx, ROOF if not sil else c)
        ellipse(ctx, cx, cy, r * 0.95, r * 0.9)
        fill_lit(ctx, c, top, bottom)
        ctx.move_to(cx - r * 0.9, cy)
        ctx.curve_to(cx - r * 1.4, cy + r * 0.1, cx - r * 1.2, cy + r * 0.6, cx - r * 0.55, cy + r * 0.45)
        ctx.close_path()
        fill_flat(ctx, dark)
        polygon(ctx, [(cx + r * 0.85, cy - r * 0.05), (cx + r * 1.3, cy + r * 0.1), (cx + r * 0.85, cy + r * 0.28)])
        fill_flat(ctx, "#ff9f2e" if not sil else c)
        return cx + r * 0.15, cy - r * 0.05
    if shape == "dragon":
        ctx.move_to(cx + r * 0.6, cy + r * 0.6)
        ctx.curve_to(cx + r * 1.3, cy + r * 0.8, cx + r * 1.4, cy + r * 0.1, cx + r * 1.2, cy - r * 0.1)
        ctx.line_to(cx + r * 1.05, cy + r * 0.35)
        ctx.curve_to(cx + r * 0.9, cy + r * 0.5, cx + r * 0.7, cy + r * 0.45, cx + r * 0.6, cy + r * 0.3)
        ctx.close_path()
        fill_flat(ctx, c)
        for side in (-1, 1):
            polygon(ctx, [(cx + side * r * 0.5, cy - r * 0.3), (cx + side * r * 1.3, cy - r * 1.0),
                          (cx + side * r * 1.15, cy - r * 0.2), (cx + side * r * 0.7, cy + r * 0.1)])
            fill_flat(ctx, dark)
            polygon(ctx, [(cx + side * r * 0.3, cy - r * 0.75), (cx + side * r * 0.55, cy - r * 1.2),
                          (cx + side * r * 0.6, cy - r * 0.65)])
            fill_flat(ctx, "#fff1d8" if not sil else c)
        ellipse(ctx, cx, cy, r * 0.85, r * 0.85)
        fill_lit(ctx, c, top, bottom)
        ellipse(ctx, cx, cy + r * 0.4, r * 0.5, r * 0.35)
        ctx.set_source_rgba(*(mix(c, "#fff6d0", 0.6) if not sil else rgb(c)))
        ctx.fill()
        return cx, cy - r * 0.05
    # demon
    for side in (-1, 1):
        pts = [(cx + side * r * 0.55, cy - r * 0.1), (cx + side * r * 1.45, cy - r * 0.9),
               (cx + side * r * 1.35, cy + r * 0.05), (cx + side * r * 1.05, cy - r * 0.1),
               (cx + side * r * 0.95, cy + r * 0.35)]
        polygon(ctx, pts)
        fill_flat(ctx, dark)
        ctx.move_to(cx + side * r * 0.35, cy - r * 0.65)
        ctx.curve_to(cx + side * r * 0.5, cy - r * 1.1, cx + side * r * 0.8, cy - r * 1.15, cx + side * r * 0.85,
                     cy - r * 1.3)
        ctx.curve_to(cx + side * r * 0.85, cy - r * 0.9, cx + side * r * 0.7, cy - r * 0.7, cx + side * r * 0.6,
                     cy - r * 0.55)
        ctx.close_path()
        fill_flat(ctx, "#f3e6c8" if not sil else c)
    ellipse(ctx, cx, cy, r * 0.85, r * 0.88)
    fill_lit(ctx, c, top, bottom)
    return cx, cy


def accessory(ctx, form, cx, top, r, sil):
    """The sign of a bought form on the head: a leaf bow (2), a horned helmet (3), a crown (4)."""
    if form == 2:
        c = "#ff7fa8" if not sil else SILHOUETTE
        for side in (-1, 1):
            polygon(ctx, [(cx, top), (cx + side * r * 0.42, top - r * 0.25), (cx + side * r * 0.42, top + r * 0.22)])
            fill_flat(ctx, c, width=2.5)
        ellipse(ctx, cx, top, r * 0.1, r * 0.1)
        fill_flat(ctx, c, width=2.5)
    elif form == 3:
        c = "#9aa7b8" if not sil else SILHOUETTE
        ctx.move_to(cx - r * 0.55, top + r * 0.2)
        ctx.curve_to(cx - r * 0.55, top - r * 0.45, cx + r * 0.55, top - r * 0.45, cx + r * 0.55, top + r * 0.2)
        ctx.close_path()
        fill_lit(ctx, c, top - r * 0.4, top + r * 0.2, width=2.5)
        ellipse(ctx, cx, top - r * 0.28, r * 0.1, r * 0.1)
        fill_flat(ctx, ROOF if not sil else c, width=2)
    elif form == 4:
        c = GOLD if not sil else SILHOUETTE
        pts = [(cx - r * 0.45, top + r * 0.1), (cx - r * 0.5, top - r * 0.38), (cx - r * 0.22, top - r * 0.12),
               (cx, top - r * 0.5), (cx + r * 0.22, top - r * 0.12), (cx + r * 0.5, top - r * 0.38),
               (cx + r * 0.45, top + r * 0.1)]
        polygon(ctx, pts)
        fill_lit(ctx, c, top - r * 0.5, top + r * 0.1, width=2.5)
        if not sil:
            ellipse(ctx, cx, top - r * 0.05, r * 0.07, r * 0.07)
            ctx.set_source_rgba(*rgb(ROOF))
            ctx.fill()


def monster(ctx, w, h, area, form, sil=False, mood="happy", pad=0.1):
    """One monster of the area's family in the given form (1..4), standing on the bottom of a w x h box."""
    shape, _ = FAMILIES[area]
    r = min(w, h) * (0.5 - pad) * 0.78
    cx = w / 2 - (r * 0.15 if shape in ("fish", "beast", "dragon") else 0)
    cy = h - r * 1.05 - h * 0.04
    soft_shadow(ctx, w / 2, h - h * 0.05, r * 0.9, r * 0.18)
    colour = form_colour(area, form)
    fx, fy = _body(ctx, shape, cx, cy, r, colour, sil)
    if shape in WALKING:
        # two little feet peeking out under the body
        for side in (-1, 1):
            ellipse(ctx, cx + side * r * 0.42, cy + r * 0.98, r * 0.26, r * 0.15)
            fill_lit(ctx, shade(SILHOUETTE if sil else colour, 0.8), cy + r * 0.83, cy + r * 1.13, width=2.5)
    if not sil:
        face(ctx, fx, fy, r * 0.85, mood)
        if form == 4:
            sparkle(ctx, cx + r * 0.95, cy - r * 0.8, r * 0.22)
            sparkle(ctx, cx - r * 1.0, cy + r * 0.1, r * 0.15)
    else:
        from style import text
        text(ctx, "?", fx, fy, r * 0.9, fill="#d9d2f0", outline=None)
    head_top = cy - r * (1.25 if shape in ("mushroom", "blob") else 0.92)
    accessory(ctx, form, cx, head_top, r, sil)


def boss(ctx, w, h, form):
    """The final area's lord: a big demon who looks mightier with each form (1..4): a cape from the
    second, spiked shoulder guards and a dark aura from the third, a crown and a red aura at the fourth."""
    import cairo

    r = h * 0.33
    cx, cy = w * 0.45, h - r * 1.12
    if form >= 3:
        g = cairo.RadialGradient(cx, cy, r * 0.5, cx, cy, r * 1.7)
        glow = (0.55, 0.2, 0.75) if form == 3 else (0.95, 0.25, 0.2)
        g.add_color_stop_rgba(0, *glow, 0.55)
        g.add_color_stop_rgba(1, *glow, 0)
        ctx.set_source(g)
        ctx.paint()
    soft_shadow(ctx, cx, h - 8, r * 1.2, r * 0.2)
    if form >= 2:
        ctx.move_to(cx - r * 0.8, cy - r * 0.3)
        ctx.curve_to(cx - r * 1.5, cy + r * 0.6, cx - r * 1.2, h - 6, cx - r * 0.9, h - 6)
        ctx.line_to(cx + r * 0.9, h - 6)
        ctx.curve_to(cx + r * 1.2, h - 6, cx + r * 1.5, cy + r * 0.6, cx + r * 0.8, cy - r * 0.3)
        ctx.close_path()
        fill_lit(ctx, "#c0283a" if form == 4 else "#7a2d9f", cy - r * 0.3, h)
    colour = [None, "#8a5fbf", "#7048b0", "#4f3399", "#2f2470"][form]
    _body(ctx, "demon", cx, cy, r, rgb(colour), False)
    if form >= 2:
        for side in (-1, 1):
            polygon(ctx, [(cx + side * r * 0.12, cy + r * 0.62), (cx + side * r * 0.2, cy + r * 0.8),
                          (cx + side * r * 0.28, cy + r * 0.6)])
            fill_flat(ctx, "#ffffff", width=1.5)
    if form >= 3:
        for side in (-1, 1):
            ellipse(ctx, cx + side * r * 0.82, cy + r * 0.45, r * 0.3, r * 0.22)
            fill_lit(ctx, "#9aa7b8", cy + r * 0.23, cy + r * 0.67, width=2.5)
            polygon(ctx, [(cx + side * r * 0.7, cy + r * 0.3), (cx + side * r * 0.95, cy - r * 0.05),
                          (cx + side * r * 0.98, cy + r * 0.32)])
            fill_flat(ctx, "#dfe6ee", width=2)
    face(ctx, cx, cy, r * 0.85, "angry")
    if form == 4:
        accessory(ctx, 4, cx, cy - r * 0.92, r, False)
        for i in range(5):
            a = -math.pi * 0.9 + i * math.pi * 0.2
            sparkle(ctx, cx + math.cos(a) * r * 1.5, cy + math.sin(a) * r * 1.1, r * 0.12, "#ffe680")
    # the staff
    ctx.move_to(cx + r * 1.2, h - 10)
    ctx.line_to(cx + r * 1.35, cy - r * 0.9)
    ctx.set_source_rgba(*rgb("#6b4a2a"))
    ctx.set_line_width(7)
    ctx.stroke_preserve()
    stroke_outline(ctx, 2)
    star_path(ctx, cx + r * 1.37, cy - r * 1.0, r * 0.3, r * 0.13, 5)
    fill_lit(ctx, GOLD if form < 4 else "#ff6e6e", cy - r * 1.3, cy - r * 0.7)


def hero(ctx, w, h, step=0, scale=1.0, mood="happy"):
    """The hero: a little knight with a sword. Steps 0..2 are his march: standing, left foot up,
    right foot up, the body bobbing and the sword swaying (always held away from his face)."""
    s = min(w / 90.0, h / 100.0) * scale
    ctx.save()
    ctx.translate(w / 2, h)
    ctx.scale(s, s)
    soft_shadow(ctx, 0, -4, 30, 6)
    for side in (-1, 1):
        lift = 5 if (step == 1 and side == -1) or (step == 2 and side == 1) else 0
        ellipse(ctx, side * 11, -8 - lift, 9, 6)
        fill_flat(ctx, "#6b4a2a", width=2.5)
    ctx.translate(0, [0, -2, -2][step])
    ellipse(ctx, 0, -30, 20, 18)
    fill_lit(ctx, "#3f7fd6", -48, -12, width=3)
    ellipse(ctx, 0, -58, 19, 18)
    fill_lit(ctx, "#ffd9b0", -76, -40, width=3)
    ctx.move_to(-20, -60)
    ctx.curve_to(-22, -85, 22, -85, 20, -60)
    ctx.curve_to(8, -70, -8, -70, -20, -60)
    ctx.close_path()
    fill_lit(ctx, "#b0bccc", -82, -60, width=3)
    polygon(ctx, [(0, -88), (6, -78), (-6, -78)])
    fill_flat(ctx, ROOF, width=2)
    face(ctx, 0, -56, 17, mood)
    angle = [0.12, 0.3, -0.05][step]
    ctx.save()
    ctx.translate(20, -34)
    ctx.rotate(angle)
    from style import rounded_rect
    rounded_rect(ctx, -3, -40, 6, 38, 2)
    fill_lit(ctx, "#e8eef6", -40, 0, width=2.5)
    rounded_rect(ctx, -9, -4, 18, 5, 2)
    fill_flat(ctx, GOLD_SHADE, width=2)
    ctx.restore()
    ellipse(ctx, -22, -30, 10, 13)
    fill_lit(ctx, ROOF, -43, -17, width=3)
    ctx.restore()


def king(ctx, cx, cy, s, mood="happy"):
    ellipse(ctx, cx, cy + s * 0.95, s * 0.95, s * 0.55)
    fill_lit(ctx, ROOF, cy + s * 0.4, cy + s * 1.5)
    ellipse(ctx, cx, cy, s * 0.62, s * 0.6)
    fill_lit(ctx, "#ffd9b0", cy - s * 0.6, cy + s * 0.6)
    ctx.move_to(cx - s * 0.5, cy + s * 0.15)
    ctx.curve_to(cx - s * 0.55, cy + s * 0.95, cx + s * 0.55, cy + s * 0.95, cx + s * 0.5, cy + s * 0.15)
    ctx.curve_to(cx + s * 0.2, cy + s * 0.45, cx - s * 0.2, cy + s * 0.45, cx - s * 0.5, cy + s * 0.15)
    ctx.close_path()
    fill_lit(ctx, "#f4f1ea", cy, cy + s)
    face(ctx, cx, cy - s * 0.05, s * 0.5, mood)
    accessory(ctx, 4, cx, cy - s * 0.55, s * 1.1, False)


def princess(ctx, cx, cy, s, mood="happy", dress="#ff8fc0"):
    """The princess: head centred on (cx, cy), s her head's size; the dress reaches 1.6 s below."""
    ctx.move_to(cx - s * 0.35, cy + s * 0.45)
    ctx.curve_to(cx - s * 0.45, cy + s * 1.0, cx - s * 0.9, cy + s * 1.3, cx - s * 0.92, cy + s * 1.6)
    ctx.line_to(cx + s * 0.92, cy + s * 1.6)
    ctx.curve_to(cx + s * 0.9, cy + s * 1.3, cx + s * 0.45, cy + s * 1.0, cx + s * 0.35, cy + s * 0.45)
    ctx.close_path()
    fill_lit(ctx, dress, cy + s * 0.4, cy + s * 1.6)
    # a frill along the hem and a golden sash
    n = 7
    for i in range(n):
        x = cx - s * 0.92 + (i + 0.5) * s * 1.84 / n
        ellipse(ctx, x, cy + s * 1.56, s * 1.84 / n / 2, s * 0.1)
    fill_flat(ctx, "#fff4fa", width=2)
    ctx.rectangle(cx - s * 0.42, cy + s * 0.78, s * 0.84, s * 0.12)
    fill_flat(ctx, GOLD, width=2)
    for side in (-1, 1):
        ctx.move_to(cx + side * s * 0.3, cy + s * 0.62)
        ctx.line_to(cx + side * s * 0.72, cy + s * 1.05)
        ctx.set_source_rgba(*rgb(OUTLINE_RGB))
        ctx.set_line_width(s * 0.22)
        ctx.set_line_cap(1)
        ctx.stroke()
        ctx.move_to(cx + side * s * 0.3, cy + s * 0.62)
        ctx.line_to(cx + side * s * 0.72, cy + s * 1.05)
        ctx.set_source_rgba(*shade(dress, 1.2))
        ctx.set_line_width(s * 0.14)
        ctx.stroke()
        ellipse(ctx, cx + side * s * 0.75, cy + s * 1.08, s * 0.1, s * 0.1)
        fill_flat(ctx, "#ffe2c4", width=2)
    ellipse(ctx, cx, cy, s * 0.78, s * 0.72)
    fill_lit(ctx, "#ffcf4a", cy - s * 0.7, cy + s * 0.7)
    ellipse(ctx, cx, cy + s * 0.08, s * 0.55, s * 0.52)
    fill_lit(ctx, "#ffe2c4", cy - s * 0.45, cy + s * 0.6)
    face(ctx, cx, cy + s * 0.1, s * 0.45, mood)
    accessory(ctx, 4, cx, cy - s * 0.5, s * 0.8, False)


def devil(ctx, cx, cy, s, mood="happy"):
    _body(ctx, "demon", cx, cy, s, rgb("#b04fd0"), False)
    face(ctx, cx, cy, s * 0.85, mood)
    ctx.move_to(cx + s * 0.7, cy + s * 0.6)
    ctx.curve_to(cx + s * 1.3, cy + s * 1.0, cx + s * 1.4, cy + s * 0.4, cx + s * 1.25, cy + s * 0.25)
    ctx.set_source_rgba(*OUTLINE_RGB)
    ctx.set_line_width(3)
    ctx.stroke()
    polygon(ctx, [(cx + s * 1.25, cy + s * 0.05), (cx + s * 1.45, cy + s * 0.3), (cx + s * 1.1, cy + s * 0.35)])
    fill_flat(ctx, "#b04fd0", width=2.5)


OUTLINE_RGB = (0x3A / 255, 0x2A / 255, 0x1A / 255, 0.85)


def owl(ctx, cx, cy, s, wings_up=False):
    for side in (-1, 1):
        ctx.save()
        ctx.translate(cx + side * s * 0.75, cy)
        ctx.rotate(side * (-0.9 if wings_up else 0.3))
        ellipse(ctx, 0, 0, s * 0.28, s * 0.6)
        fill_lit(ctx, "#8a5a34", -s * 0.6, s * 0.6)
        ctx.restore()
    ellipse(ctx, cx, cy, s * 0.8, s * 0.85)
    fill_lit(ctx, "#b57a45", cy - s * 0.85, cy + s * 0.85)
    ellipse(ctx, cx, cy + s * 0.3, s * 0.48, s * 0.45)
    ctx.set_source_rgba(*rgb("#f4dcb0"))
    ctx.fill()
    for side in (-1, 1):
        polygon(ctx, [(cx + side * s * 0.35, cy - s * 0.7), (cx + side * s * 0.6, cy - s * 1.05),
                      (cx + side * s * 0.68, cy - s * 0.55)])
        fill_flat(ctx, "#8a5a34", width=2.5)
        ellipse(ctx, cx + side * s * 0.3, cy - s * 0.22, s * 0.26, s * 0.26)
        fill_flat(ctx, "#ffffff", width=2.5)
        ellipse(ctx, cx + side * s * 0.3, cy - s * 0.22, s * 0.12, s * 0.13)
        ctx.set_source_rgba(0.16, 0.11, 0.07, 1)
        ctx.fill()
    polygon(ctx, [(cx - s * 0.1, cy - s * 0.05), (cx + s * 0.1, cy - s * 0.05), (cx, cy + s * 0.15)])
    fill_flat(ctx, "#ff9f2e", width=2)
    # the present it carries
    from style import rounded_rect
    rounded_rect(ctx, cx - s * 0.3, cy + s * 0.75, s * 0.6, s * 0.45, 4)
    fill_lit(ctx, "#5fc7e8", cy + s * 0.75, cy + s * 1.2, width=2.5)
    ctx.rectangle(cx - s * 0.05, cy + s * 0.75, s * 0.1, s * 0.45)
    ctx.set_source_rgba(*rgb(GOLD))
    ctx.fill()
