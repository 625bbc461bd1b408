"""Painters of the interface: buttons with their words, panels, the window frame, bars, headers, icons,
marks, stamps, padlocks and medals. Every painter fills a w x h box drawn from its top-left corner."""

import math

import cairo

from style import (GOLD, GOLD_SHADE, OUTLINE, ROOF, WHITE, ellipse, fill_flat, fill_lit, gloss, mix, polygon,
                   rgb, rounded_rect, shade, sparkle, star_path, stroke_outline, text)
from scenery import gold_coin

# Button faces by purpose: the colour says what a tap does before the words are read.
BUTTON_COLOURS = {
    "go": "#5cc84a",  # confirm, build, summon, release
    "use": "#ff9a2e",  # use a boost
    "video": "#3fa9f5",  # watch a video
    "grey": "#a9a4a0",  # not available now
    "pink": "#ff6fa0",  # share, tutorial
    "purple": "#9b6cf0",
}


def button(ctx, w, h, words, lang, colour="go", icon=None, size=None):
    """A rounded, glossy button with a darker rim and its words; icon is drawn left of the words."""
    face = BUTTON_COLOURS.get(colour, colour)
    pad = 4
    r = (h - pad * 2) * 0.42
    rounded_rect(ctx, pad, pad + 5, w - pad * 2, h - pad * 2 - 5, r)
    fill_flat(ctx, shade(face, 0.62), width=3)
    rounded_rect(ctx, pad, pad, w - pad * 2, h - pad * 2 - 7, r)
    fill_lit(ctx, face, pad, h - pad, width=3, strength=1.3)
    gloss(ctx, pad, pad, w - pad * 2, h - pad * 2 - 7, r, a=0.45)
    size = size or (h - pad * 2) * 0.42
    cx, cy = w / 2, (h - 7) / 2 + 1
    max_w = w - pad * 2 - r
    if icon is not None:
        isz = (h - 7) * 0.5
        max_w -= isz + 8
        cx += (isz + 8) / 2
        icon(ctx, pad + r * 0.6 + isz / 2, cy, isz)
    text(ctx, words, cx, cy, size, lang, fill=WHITE, outline=shade(face, 0.45), outline_width=size * 0.22,
         max_width=max_w)


def coin_icon(ctx, cx, cy, s):
    gold_coin(ctx, cx, cy, s / 2)


def film_icon(ctx, cx, cy, s):
    rounded_rect(ctx, cx - s / 2, cy - s * 0.36, s, s * 0.72, s * 0.12)
    fill_flat(ctx, WHITE, width=2.5)
    polygon(ctx, [(cx - s * 0.14, cy - s * 0.2), (cx + s * 0.24, cy), (cx - s * 0.14, cy + s * 0.2)])
    fill_flat(ctx, "#3fa9f5", outline=False)


def panel(ctx, x, y, w, h, r=24, fill="#fff8e8", rim="#e8b64a", rim_width=8):
    """A cream card with a golden rim: the surface of every window and plate."""
    rounded_rect(ctx, x, y + 4, w, h, r)
    ctx.set_source_rgba(0.2, 0.12, 0.05, 0.25)
    ctx.fill()
    rounded_rect(ctx, x, y, w, h, r)
    fill_lit(ctx, rim, y, y + h, width=3)
    rounded_rect(ctx, x + rim_width, y + rim_width, w - 2 * rim_width, h - 2 * rim_width, max(4, r - rim_width))
    fill_lit(ctx, fill, y, y + h, outline=False, strength=1.05)
    rounded_rect(ctx, x + rim_width, y + rim_width, w - 2 * rim_width, h - 2 * rim_width, max(4, r - rim_width))
    ctx.set_source_rgba(*shade(rim, 0.7))
    ctx.set_line_width(1.5)
    ctx.stroke()


def window_frame(ctx, w, h):
    """The nine-slice window frame: corners and edges carry the rim, the middle stretches plainly. The
    surface is a deep night blue because the windows write their names, prices and details on it in white."""
    panel(ctx, 6, 4, w - 12, h - 14, r=40, fill="#2f3d6b", rim="#e8b64a", rim_width=12)
    for x, y in ((30, 26), (w - 30, 26), (30, h - 36), (w - 30, h - 36)):
        star_path(ctx, x, y, 8, 3.5)
        fill_flat(ctx, "#fff3b0", width=1.5)


def close_button(ctx, w, h):
    s = min(w, h)
    ellipse(ctx, w / 2, h / 2 + 2, s * 0.44, s * 0.44)
    fill_flat(ctx, shade("#e2574c", 0.6), width=3)
    ellipse(ctx, w / 2, h / 2, s * 0.44, s * 0.44)
    fill_lit(ctx, "#e2574c", 0, h, width=3, strength=1.35)
    ctx.save()
    ctx.translate(w / 2, h / 2)
    for a in (math.pi / 4, -math.pi / 4):
        ctx.save()
        ctx.rotate(a)
        rounded_rect(ctx, -s * 0.26, -s * 0.07, s * 0.52, s * 0.14, s * 0.06)
        ctx.restore()
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    ctx.restore()


def divider(ctx, w, h):
    """The thin golden line under a window's title, fading at both ends."""
    g = cairo.LinearGradient(0, 0, w, 0)
    for t, a in ((0, 0), (0.15, 1), (0.85, 1), (1, 0)):
        g.add_color_stop_rgba(t, *rgb(GOLD_SHADE)[:3], a)
    rounded_rect(ctx, 0, h / 2 - 2.5, w, 5, 2.5)
    ctx.set_source(g)
    ctx.fill()
    ellipse(ctx, w / 2, h / 2, 5, 4.5)
    fill_flat(ctx, GOLD, outline=False)


def bar(ctx, w, h, filled):
    """The loading bar: an empty dark groove, or the golden fill that covers it."""
    r = h / 2 - 2
    if not filled:
        rounded_rect(ctx, 2, 2, w - 4, h - 4, r)
        fill_flat(ctx, "#6a4a2a", width=3)
        rounded_rect(ctx, 8, 8, w - 16, h - 16, r - 6)
        ctx.set_source_rgba(*rgb("#3a2614"))
        ctx.fill()
        return
    rounded_rect(ctx, 8, 8, w - 16, h - 16, r - 6)
    fill_lit(ctx, GOLD, 8, h - 8, outline=False, strength=1.5)
    ctx.save()
    rounded_rect(ctx, 8, 8, w - 16, h - 16, r - 6)
    ctx.clip()
    for x in range(-40, w + 40, 34):
        polygon(ctx, [(x, h), (x + 14, h), (x + 34, 0), (x + 20, 0)])
    ctx.set_source_rgba(1, 1, 1, 0.25)
    ctx.fill()
    ctx.restore()
    gloss(ctx, 8, 8, w - 16, h - 16, r - 6, a=0.55)


def ribbon(ctx, w, h, words, lang, colour="#e2574c", count_left=False):
    """A section header: a ribbon across the width with its folded ends and the section's name.
    With count_left the left half stays free for a count that the screen writes over it: the name
    moves to the right half and only the left star is drawn."""
    top, bottom = 6, h - 6
    for side in (0, 1):
        x0 = 0 if side == 0 else w
        d = 1 if side == 0 else -1
        polygon(ctx, [(x0, top + 8), (x0 + d * 40, top + 8), (x0 + d * 40, bottom + 2), (x0, bottom + 2),
                      (x0 + d * 14, (top + bottom) / 2 + 5)])
        fill_flat(ctx, shade(colour, 0.7), width=2.5)
    rounded_rect(ctx, 24, top, w - 48, bottom - top, 6)
    fill_lit(ctx, colour, top, bottom, width=3, strength=1.3)
    ctx.rectangle(30, top + 4, w - 60, 3)
    ctx.set_source_rgba(1, 1, 1, 0.45)
    ctx.fill()
    cx, max_width = (w * 0.74, w * 0.36) if count_left else (w / 2, None)
    text(ctx, words, cx, (top + bottom) / 2, (bottom - top) * 0.6, lang, outline=shade(colour, 0.45),
         outline_width=6, max_width=max_width)
    for x in (70,) if count_left else (70, w - 70):
        star_path(ctx, x, (top + bottom) / 2, 10, 4.5)
        fill_flat(ctx, "#fff3b0", width=1.5)


def stamp(ctx, w, h, words, lang, colour="#e2574c", see_through=False):
    """A round seal, slightly turned, that marks something as done. On a list picture it has a light
    face so that its word reads on the picture; `see_through` (the seal a window lays over its own
    texts) has no face and thinner ink, so that the white texts under it stay readable."""
    s = min(w, h)
    if see_through:
        ctx.push_group()
    ctx.save()
    ctx.translate(w / 2, h / 2)
    ctx.rotate(-0.22)
    ctx.set_line_width(s * 0.06)
    ctx.set_source_rgba(*rgb(colour))
    ellipse(ctx, 0, 0, s * 0.44, s * 0.44)
    ctx.stroke()
    ctx.set_line_width(s * 0.025)
    ellipse(ctx, 0, 0, s * 0.35, s * 0.35)
    ctx.stroke()
    if not see_through:
        ellipse(ctx, 0, 0, s * 0.33, s * 0.33)
        ctx.set_source_rgba(1, 1, 1, 0.55)
        ctx.fill()
    text(ctx, words, 0, 0, s * (0.42 if len(words) < 2 else 0.26), lang, fill=colour, outline=WHITE,
         outline_width=s * 0.03, max_width=s * 0.62)
    ctx.restore()
    if see_through:
        ctx.pop_group_to_source()
        ctx.paint_with_alpha(0.6)


def padlock(ctx, w, h, colour=GOLD):
    bw, bh = w * 0.8, h * 0.5
    x0, y0 = (w - bw) / 2, h - bh - 3
    ctx.arc(w / 2, y0, bw * 0.32, math.pi, 0)
    ctx.set_line_width(w * 0.13)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.stroke_preserve()
    ctx.set_line_width(w * 0.08)
    ctx.set_source_rgba(*rgb("#b8bcc8"))
    ctx.stroke()
    rounded_rect(ctx, x0, y0, bw, bh, w * 0.1)
    fill_lit(ctx, colour, y0, y0 + bh, width=2.5, strength=1.4)
    ellipse(ctx, w / 2, y0 + bh * 0.4, w * 0.07, w * 0.07)
    ctx.rectangle(w / 2 - w * 0.03, y0 + bh * 0.4, w * 0.06, bh * 0.32)
    ctx.set_source_rgba(*rgb("#5a3a14"))
    ctx.fill()


def shield_icon(ctx, cx, cy, s, colour="#3fa9f5"):
    ctx.move_to(cx, cy - s * 0.5)
    ctx.curve_to(cx + s * 0.25, cy - s * 0.4, cx + s * 0.4, cy - s * 0.4, cx + s * 0.45, cy - s * 0.38)
    ctx.curve_to(cx + s * 0.45, cy + s * 0.1, cx + s * 0.3, cy + s * 0.35, cx, cy + s * 0.5)
    ctx.curve_to(cx - s * 0.3, cy + s * 0.35, cx - s * 0.45, cy + s * 0.1, cx - s * 0.45, cy - s * 0.38)
    ctx.curve_to(cx - s * 0.4, cy - s * 0.4, cx - s * 0.25, cy - s * 0.4, cx, cy - s * 0.5)
    ctx.close_path()
    fill_lit(ctx, colour, cy - s * 0.5, cy + s * 0.5, width=3, strength=1.4)
    star_path(ctx, cx, cy - s * 0.02, s * 0.2, s * 0.09)
    fill_flat(ctx, GOLD, width=2)


def flame_icon(ctx, cx, cy, s, colour="#ff6a2a"):
    ctx.move_to(cx, cy - s * 0.5)
    ctx.curve_to(cx + s * 0.2, cy - s * 0.25, cx + s * 0.45, cy - s * 0.1, cx + s * 0.4, cy + s * 0.15)
    ctx.curve_to(cx + s * 0.38, cy + s * 0.42, cx + s * 0.15, cy + s * 0.5, cx, cy + s * 0.5)
    ctx.curve_to(cx - s * 0.15, cy + s * 0.5, cx - s * 0.38, cy + s * 0.42, cx - s * 0.4, cy + s * 0.15)
    ctx.curve_to(cx - s * 0.42, cy - s * 0.05, cx - s * 0.25, cy - s * 0.15, cx - s * 0.18, cy - s * 0.3)
    ctx.curve_to(cx - s * 0.1, cy - s * 0.15, cx - s * 0.05, cy - s * 0.3, cx, cy - s * 0.5)
    ctx.close_path()
    fill_lit(ctx, colour, cy - s * 0.5, cy + s * 0.5, width=3, strength=1.5)
    ellipse(ctx, cx, cy + s * 0.22, s * 0.18, s * 0.22)
    fill_flat(ctx, "#ffe66a", outline=False)


def share_icon(ctx, cx, cy, s, colour="#ff6fa0"):
    pts = [(cx - s * 0.3, cy), (cx + s * 0.3, cy - s * 0.3), (cx + s * 0.3, cy + s * 0.3)]
    ctx.move_to(*pts[1])
    ctx.line_to(*pts[0])
    ctx.line_to(*pts[2])
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(s * 0.14)
    ctx.stroke()
    ctx.move_to(*pts[1])
    ctx.line_to(*pts[0])
    ctx.line_to(*pts[2])
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.set_line_width(s * 0.07)
    ctx.stroke()
    for x, y in pts:
        ellipse(ctx, x, y, s * 0.16, s * 0.16)
        fill_lit(ctx, colour, y - s * 0.16, y + s * 0.16, width=2.5, strength=1.4)


def boost_tile(ctx, w, h, kind):
    """The round icon of a boost: shield, fever or share fever."""
    s = min(w, h)
    colour = {"shield": "#3fa9f5", "fever": "#ff6a2a", "share": "#ff6fa0"}[kind]
    ellipse(ctx, w / 2, h / 2, s * 0.45, s * 0.45)
    fill_lit(ctx, mix(colour, WHITE, 0.75), 0, h, width=3)
    ellipse(ctx, w / 2, h / 2, s * 0.38, s * 0.38)
    ctx.set_source_rgba(*alpha_of(colour, 0.25))
    ctx.fill()
    if kind == "shield":
        shield_icon(ctx, w / 2, h / 2, s * 0.6)
    elif kind == "fever":
        flame_icon(ctx, w / 2, h / 2, s * 0.62)
    else:
        share_icon(ctx, w / 2, h / 2, s * 0.6)
    sparkle(ctx, w * 0.78, h * 0.22, s * 0.07)


def alpha_of(colour, a):
    r, g, b, _ = rgb(colour)
    return (r, g, b, a)


def tile(ctx, w, h, fill="#fff1d0", rim="#d9a441", r=18):
    """A plain rounded tile behind list pictures and icons."""
    rounded_rect(ctx, 4, 4, w - 8, h - 10, r)
    fill_flat(ctx, shade(rim, 0.7), width=3)
    rounded_rect(ctx, 4, 2, w - 8, h - 12, r)
    fill_lit(ctx, rim, 2, h, width=3)
    rounded_rect(ctx, 11, 9, w - 22, h - 26, max(4, r - 7))
    fill_lit(ctx, fill, 9, h - 17, outline=False, strength=1.08)


def mark(ctx, w, h, kind):
    """A badge that calls for attention: a star (new medal), a devil (a devil is near), a bag (shop unlock)."""
    s = min(w, h)
    colour = {"star": "#ffb400", "devil": "#9b4fd0", "shop": "#3fbf5a"}[kind]
    ellipse(ctx, w / 2, h / 2, s * 0.46, s * 0.46)
    fill_lit(ctx, colour, 0, h, width=3, strength=1.4)
    if kind == "star":
        star_path(ctx, w / 2, h / 2 + 1, s * 0.3, s * 0.13)
        fill_flat(ctx, WHITE, width=2)
    elif kind == "devil":
        for side in (-1, 1):
            polygon(ctx, [(w / 2 + side * s * 0.08, h * 0.38), (w / 2 + side * s * 0.3, h * 0.15),
                          (w / 2 + side * s * 0.26, h * 0.42)])
            fill_flat(ctx, WHITE, width=1.5)
        ellipse(ctx, w / 2, h * 0.56, s * 0.22, s * 0.2)
        fill_flat(ctx, WHITE, width=1.5)
        for side in (-1, 1):
            ellipse(ctx, w / 2 + side * s * 0.08, h * 0.54, s * 0.035, s * 0.05)
            ctx.set_source_rgba(*rgb(colour))
            ctx.fill()
    else:
        text(ctx, "!", w / 2, h / 2, s * 0.62, fill=WHITE, outline=shade(colour, 0.45), outline_width=4)


MEDAL_COLOURS = [("#d9894a", "#9a5a2a"), ("#dfe6ee", "#98a4b2"), (GOLD, GOLD_SHADE), ("#8fe3ff", "#3a9cc8"),
                 ("#ff8ac0", "#c0407a")]


def medal(ctx, w, h, kind):
    """A medal by type: 0 bronze, 1 silver, 2 gold, 3 crystal, 4 the rainbow medal of the coin limit;
    kind None is the unearned medal, a grey disc with a question mark."""
    s = min(w, h)
    cx, cy = w / 2, h * 0.56
    r = s * 0.36
    if kind is None:
        ellipse(ctx, cx, cy, r, r)
        fill_flat(ctx, "#b8b2c8", width=3)
        ellipse(ctx, cx, cy, r * 0.75, r * 0.75)
        ctx.set_source_rgba(1, 1, 1, 0.35)
        ctx.fill()
        text(ctx, "?", cx, cy, r * 1.1, fill="#f4f0ff", outline="#8a84a0", outline_width=3)
        return
    face, edge = MEDAL_COLOURS[kind]
    for side, c in ((-1, "#3fa9f5"), (1, "#e2574c")):
        polygon(ctx, [(cx + side * r * 0.2, cy - r * 0.6), (cx + side * r * 0.75, h * 0.04),
                      (cx + side * r * 0.25, h * 0.04), (cx - side * r * 0.25, cy - r * 0.6)])
        fill_flat(ctx, c, width=2)
    ellipse(ctx, cx, cy, r, r)
    if kind == 4:
        g = cairo.LinearGradient(cx - r, cy - r, cx + r, cy + r)
        for i, c in enumerate(("#ff7a7a", "#ffd45a", "#7ae07a", "#6ac8ff", "#b48aff")):
            g.add_color_stop_rgba(i / 4, *rgb(c))
        ctx.set_source(g)
        ctx.fill_preserve()
        stroke_outline(ctx, 3)
    else:
        fill_lit(ctx, edge, cy - r, cy + r, width=3)
    ellipse(ctx, cx, cy, r * 0.76, r * 0.76)
    fill_lit(ctx, face, cy - r, cy + r, outline=False, strength=1.45)
    star_path(ctx, cx, cy + 1, r * 0.5, r * 0.22)
    fill_lit(ctx, shade(face, 1.3), cy - r * 0.5, cy + r * 0.5, width=2)
    sparkle(ctx, cx - r * 0.5, cy - r * 0.5, r * 0.2)


def pointer(ctx, w, h):
    """The tutorial's pointing hand: a white glove whose index finger points down at what to tap,
    with little tap marks at the fingertip (the tip is at the bottom middle of the box)."""
    k = min(w / 80.0, h / 100.0)
    ctx.save()
    ctx.translate(w / 2 - 40 * k, h - 100 * k)
    ctx.scale(k, k)
    rounded_rect(ctx, 33, 40, 18, 50, 9)
    fill_lit(ctx, WHITE, 40, 90, width=3, strength=1.0)
    rounded_rect(ctx, 22, 14, 46, 40, 15)
    fill_lit(ctx, WHITE, 14, 54, width=3, strength=1.0)
    ellipse(ctx, 21, 40, 9, 12)
    fill_lit(ctx, WHITE, 28, 52, width=3, strength=1.0)
    rounded_rect(ctx, 35, 38, 14, 12, 6)
    ctx.set_source_rgba(1, 1, 1, 1)
    ctx.fill()
    for x in (51, 59):
        ctx.move_to(x, 40)
        ctx.line_to(x, 52)
    ctx.set_source_rgba(*rgb(OUTLINE))
    ctx.set_line_width(2.2)
    ctx.stroke()
    rounded_rect(ctx, 24, 4, 42, 14, 5)
    fill_lit(ctx, ROOF, 4, 18, width=3)
    for dx, dy, ex, ey in ((-8, -2, -15, 2), (0, 3, 0, 9), (8, -2, 15, 2)):
        ctx.move_to(42 + dx, 92 + dy)
        ctx.line_to(42 + ex, 92 + ey)
    ctx.set_source_rgba(*rgb(GOLD_SHADE))
    ctx.set_line_width(3)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()
    ctx.restore()


def toggle_switch(ctx, w, h, on):
    r = (h - 8) / 2
    rounded_rect(ctx, 4, 4, w - 8, h - 8, r)
    fill_lit(ctx, "#5cc84a" if on else "#b8b2ae", 4, h - 4, width=3)
    text(ctx, "ON" if on else "OFF", (w / 2 - r / 2) if on else (w / 2 + r / 2), h / 2, h * 0.36,
         outline=shade("#5cc84a" if on else "#8a8480", 0.6), outline_width=4)
    kx = w - 4 - r if on else 4 + r
    ellipse(ctx, kx, h / 2, r - 4, r - 4)
    fill_lit(ctx, WHITE, 4, h - 4, width=2.5, strength=1.0)


def soft_band(ctx, w, h, colour=(0.1, 0.06, 0.02), a=0.35):
    """A shadow band fading at the top and bottom (the hero strip's rock shadow, the row shade)."""
    g = cairo.LinearGradient(0, 0, 0, h)
    g.add_color_stop_rgba(0, *colour, 0)
    g.add_color_stop_rgba(0.5, *colour, a)
    g.add_color_stop_rgba(1, *colour, 0)
    ctx.rectangle(0, 0, w, h)
    ctx.set_source(g)
    ctx.fill()

