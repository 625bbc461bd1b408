#!/usr/bin/env python3
"""Draws the page's home-screen icons (a gold coin with the castle, as the desktop icon) with cairo.

    make_icons.py OUT_DIR
"""
import math
import sys
from pathlib import Path

import cairo

SIZES = (192, 512)


def draw(size, path):
    surface = cairo.ImageSurface(cairo.FORMAT_ARGB32, size, size)
    c = cairo.Context(surface)
    c.scale(size / 256.0, size / 256.0)
    # A full square: launchers cut their own shape out of a maskable icon.
    c.set_source_rgb(0x2b / 255, 0x1d / 255, 0x0e / 255)
    c.paint()
    c.arc(128, 132, 104, 0, 2 * math.pi)
    c.set_source_rgb(0xa8 / 255, 0x6a / 255, 0x0c / 255)
    c.fill()
    gold = cairo.RadialGradient(102, 90, 0, 128, 124, 140)
    gold.add_color_stop_rgb(0, 1.0, 0xf3 / 255, 0xa8 / 255)
    gold.add_color_stop_rgb(0.55, 0xf5 / 255, 0xc1 / 255, 0x32 / 255)
    gold.add_color_stop_rgb(1, 0xc9 / 255, 0x8a / 255, 0x12 / 255)
    c.arc(128, 126, 98, 0, 2 * math.pi)
    c.set_source(gold)
    c.fill()
    c.arc(128, 126, 80, 0, 2 * math.pi)
    c.set_source_rgb(0xd9 / 255, 0x96 / 255, 0x1a / 255)
    c.set_line_width(6)
    c.stroke()
    # The castle: two towers with battlements and a keep between them, a gate below.
    c.set_source_rgb(0x7a / 255, 0x4a / 255, 0x08 / 255)
    c.move_to(80, 170)
    for x, y in [(80, 106), (92, 106), (92, 116), (102, 116), (102, 106), (114, 106), (114, 126),
                 (142, 126), (142, 106), (154, 106), (154, 116), (164, 116), (164, 106), (176, 106),
                 (176, 170)]:
        c.line_to(x, y)
    c.close_path()
    c.fill()
    c.arc(128, 156, 12, math.pi, 0)
    c.line_to(140, 170)
    c.line_to(116, 170)
    c.close_path()
    c.set_source(gold)
    c.fill()
    surface.write_to_png(str(path))


def main():
    out = Path(sys.argv[1])
    out.mkdir(parents=True, exist_ok=True)
    for size in SIZES:
        draw(size, out / f"icon-{size}.png")


if __name__ == "__main__":
    main()
