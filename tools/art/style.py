"""Shared drawing vocabulary of every picture: colours, outlines, gradients and outlined text.

One flat, cheerful style: rounded shapes, a dark 3-4 px outline, a soft light from the top.
"""

import colorsys
import math

import cairo
import gi

gi.require_version("Pango", "1.0")
gi.require_version("PangoCairo", "1.0")
from gi.repository import Pango, PangoCairo  # noqa: E402

OUTLINE = (0x3A / 255, 0x2A / 255, 0x1A / 255, 0.85)
OUTLINE_WIDTH = 3.5
SKY = "#8fd3ff"
GRASS = "#7ccf5a"
STONE = "#e8dcc8"
STONE_SHADE = "#b9a88e"
ROOF = "#e2574c"
GOLD = "#ffcc33"
GOLD_SHADE = "#c98a00"
WHITE = "#ffffff"

FONTS = {"ja": "Noto Sans CJK JP", "zh-tw": "Noto Sans CJK TC", None: "Noto Sans CJK JP"}


def rgb(colour):
    """An "#rrggbb" text or an (r, g, b[, a]) tuple in 0..1 as an (r, g, b, a) tuple."""
    if isinstance(colour, str):
        c = colour.lstrip("#")
        return (int(c[0:2], 16) / 255, int(c[2:4], 16) / 255, int(c[4:6], 16) / 255, 1.0)
    if len(colour) == 3:
        return (colour[0], colour[1], colour[2], 1.0)
    return tuple(colour)


def shade(colour, factor):
    """Lighter (factor > 1) or darker (factor < 1) in lightness, hue kept."""
    r, g, b, a = rgb(colour)
    h, l, s = colorsys.rgb_to_hls(r, g, b)
    l = max(0.0, min(1.0, l * factor if factor < 1 else l + (1 - l) * (factor - 1)))
    r, g, b = colorsys.hls_to_rgb(h, l, s)
    return (r, g, b, a)


def hue(h, s=0.65, l=0.6):
    """A colour from hue (0..360), saturation and lightness."""
    r, g, b = colorsys.hls_to_rgb((h % 360) / 360.0, l, s)
    return (r, g, b, 1.0)


def alpha(colour, a):
    r, g, b, _ = rgb(colour)
    return (r, g, b, a)


def mix(c1, c2, t):
    a, b = rgb(c1), rgb(c2)
    return tuple(a[i] + (b[i] - a[i]) * t for i in range(4))


def rounded_rect(ctx, x, y, w, h, r):
    r = max(0.0, min(r, w / 2, h / 2))
    ctx.new_sub_path()
    ctx.arc(x + w - r, y + r, r, -math.pi / 2, 0)
    ctx.arc(x + w - r, y + h - r, r, 0, math.pi / 2)
    ctx.arc(x + r, y + h - r, r, math.pi / 2, math.pi)
    ctx.arc(x + r, y + r, r, math.pi, 3 * math.pi / 2)
    ctx.close_path()


def ellipse(ctx, cx, cy, rx, ry):
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(max(rx, 0.01), max(ry, 0.01))
    ctx.new_sub_path()
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.restore()


def polygon(ctx, points):
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    ctx.close_path()


def star_path(ctx, cx, cy, r_out, r_in, points=5, rotation=-math.pi / 2):
    pts = []
    for i in range(points * 2):
        r = r_out if i % 2 == 0 else r_in
        a = rotation + i * math.pi / points
        pts.append((cx + r * math.cos(a), cy + r * math.sin(a)))
    polygon(ctx, pts)


def lit(ctx, colour, y0, y1, strength=1.18):
    """A vertical gradient from a lighter top to the colour at the bottom: the soft top light."""
    g = cairo.LinearGradient(0, y0, 0, y1)
    g.add_color_stop_rgba(0, *shade(colour, strength))
    g.add_color_stop_rgba(1, *rgb(colour))
    return g


def fill_lit(ctx, colour, y0, y1, outline=True, width=OUTLINE_WIDTH, strength=1.18):
    """Fills the current path with the top-lit colour and strokes the dark outline."""
    ctx.set_source(lit(ctx, colour, y0, y1, strength))
    if outline:
        ctx.fill_preserve()
        stroke_outline(ctx, width)
    else:
        ctx.fill()


def fill_flat(ctx, colour, outline=True, width=OUTLINE_WIDTH):
    ctx.set_source_rgba(*rgb(colour))
    if outline:
        ctx.fill_preserve()
        stroke_outline(ctx, width)
    else:
        ctx.fill()


def stroke_outline(ctx, width=OUTLINE_WIDTH):
    ctx.set_source_rgba(*OUTLINE)
    ctx.set_line_width(width)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    ctx.stroke()


def gloss(ctx, x, y, w, h, r, a=0.35):
    """A white highlight over the top half of a rounded box."""
    ctx.save()
    rounded_rect(ctx, x + w * 0.08, y + h * 0.08, w * 0.84, h * 0.38, r * 0.7)
    g = cairo.LinearGradient(0, y, 0, y + h * 0.5)
    g.add_color_stop_rgba(0, 1, 1, 1, a)
    g.add_color_stop_rgba(1, 1, 1, 1, 0.02)
    ctx.set_source(g)
    ctx.fill()
    ctx.restore()


def layout(ctx, text, size, lang=None, weight=Pango.Weight.BOLD, width=None, align=Pango.Alignment.CENTER):
    lo = PangoCairo.create_layout(ctx)
    desc = Pango.FontDescription()
    desc.set_family(FONTS.get(lang, FONTS[None]))
    desc.set_weight(weight)
    desc.set_absolute_size(size * Pango.SCALE)
    lo.set_font_description(desc)
    if width is not None:
        lo.set_width(int(width * Pango.SCALE))
        lo.set_wrap(Pango.WrapMode.WORD_CHAR)
    lo.set_alignment(align)
    lo.set_text(text, -1)
    return lo


def text(ctx, s, cx, cy, size, lang=None, fill=WHITE, outline=OUTLINE, outline_width=5.0, max_width=None,
         wrap_width=None, align=Pango.Alignment.CENTER):
    """Outlined text centred on (cx, cy); shrunk to max_width when wider; wrapped at wrap_width."""
    lo = layout(ctx, s, size, lang, width=wrap_width, align=align)
    _, logical = lo.get_pixel_extents()
    tw, th = logical.width, logical.height
    scale = 1.0
    if max_width is not None and tw > max_width:
        scale = max_width / tw
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(scale, scale)
    if wrap_width is not None:
        ox = -wrap_width / 2
    else:
        ox = -tw / 2 - logical.x
    ctx.move_to(ox, -th / 2 - logical.y)
    PangoCairo.layout_path(ctx, lo)
    if outline is not None and outline_width > 0:
        ctx.set_source_rgba(*rgb(outline))
        ctx.set_line_width(outline_width / scale)
        ctx.set_line_join(cairo.LINE_JOIN_ROUND)
        ctx.stroke_preserve()
    ctx.set_source_rgba(*rgb(fill))
    ctx.fill()
    ctx.restore()
    return tw * scale, th * scale


def sparkle(ctx, cx, cy, r, colour=WHITE, a=0.9):
    ctx.save()
    star_path(ctx, cx, cy, r, r * 0.28, 4, 0)
    ctx.set_source_rgba(*alpha(colour, a))
    ctx.fill()
    ctx.restore()


def soft_shadow(ctx, cx, cy, rx, ry, a=0.22):
    g = cairo.RadialGradient(cx, cy, 0, cx, cy, 1)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.scale(rx, ry)
    g = cairo.RadialGradient(0, 0, 0, 0, 0, 1)
    g.add_color_stop_rgba(0, 0.1, 0.07, 0.04, a)
    g.add_color_stop_rgba(1, 0.1, 0.07, 0.04, 0)
    ctx.set_source(g)
    ctx.arc(0, 0, 1, 0, 2 * math.pi)
    ctx.fill()
    ctx.restore()
