#!/usr/bin/env python3
"""Writes the pictures the game shows around and before its screens: the side
images "l" and "r" of the folder td/data/sides, drawn in the bars beside the
wide screens (episode and level select, shop, messages) scaled to the bar's
height, and the loading picture td/data/loading, shown while a level loads.

The side images are 400 x 768: a forest edge seen from above, darkest at the
outer side, with a carved wooden post along the edge that touches the game
area (the right edge of "l", the left edge of "r"). They are files of their
own: as tall as the screen, each would fill an atlas page alone."""
import random
import sys

import cairo

import cartoon as c
import contentlib
import layerfolder

SIDE_W, SIDE_H = 400, 768
POST_W = 26
LOADING_W, LOADING_H = 1024, 768
FOREST_DARK = c.rgb("#1f5a2a")
FOREST_MID = (c.rgb("#2e7f35"), c.rgb("#22662b"), c.rgb("#4f9f45"))
FOREST_LIGHT = (c.rgb("#42a640"), c.rgb("#2e7f35"), c.rgb("#7ccf55"))


def side(mirror):
    """The left panel; mirror gives the right one (post on the left)."""
    s, ctx = c.surface(SIDE_W, SIDE_H)
    if mirror:
        ctx.translate(SIDE_W, 0)
        ctx.scale(-1, 1)
    c.flat(ctx, c.rounded(0, 0, SIDE_W, SIDE_H, 0), FOREST_DARK)
    rnd = random.Random(11)
    # Three rows of crowns, lighter towards the game area.
    for row, (material, radius) in enumerate(((FOREST_MID, 70), (FOREST_MID, 58), (FOREST_LIGHT, 48))):
        x = 70 + row * 105
        y = -30 + rnd.uniform(0, 40)
        k = 0
        while y < SIDE_H + 60:
            r = radius * rnd.uniform(0.85, 1.1)
            c.toon(ctx, c.blob(x + rnd.uniform(-18, 18), y, r, 9, row * 50 + k), material, shade=r * 0.18,
                   light=r * 0.1)
            y += r * 1.25
            k += 1
    # The post along the game area's edge: wood with gold bands.
    px = SIDE_W - POST_W
    c.toon(ctx, c.rounded(px, -6, POST_W, SIDE_H + 12, 6), c.WOOD, shade=6, light=3)
    for y in range(40, SIDE_H, 120):
        c.toon(ctx, c.rounded(px - 3, y, POST_W + 6, 14, 4), c.GOLD, ink=2.0, shade=3, light=2)
    return c.to_image(s)


def loading():
    s, ctx = c.surface(LOADING_W, LOADING_H)
    c.flat(ctx, c.rounded(0, 0, LOADING_W, LOADING_H, 0), c.GRASS[0])
    rnd = random.Random(5)
    for _ in range(160):
        x, y = rnd.uniform(0, LOADING_W), rnd.uniform(0, LOADING_H)
        c.line(ctx, [(x - 5, y), (x, y - 4), (x + 5, y)], c.GRASS_DARK, 2.0)
    # A winding road across the meadow.
    ctx.save()
    ctx.move_to(-20, 560)
    ctx.curve_to(300, 420, 600, 720, 1044, 520)
    ctx.set_line_width(96)
    ctx.set_source_rgba(*c.EARTH_EDGE)
    ctx.stroke_preserve()
    ctx.set_line_width(82)
    ctx.set_source_rgba(*c.EARTH[0])
    ctx.stroke()
    ctx.restore()
    # Forest edges left and right.
    for k in range(9):
        for x in (60 + rnd.uniform(-30, 30), LOADING_W - 60 + rnd.uniform(-30, 30)):
            c.toon(ctx, c.blob(x, 40 + k * 90, 62, 9, k * 3 + int(x)), FOREST_MID, shade=10, light=6)
    # The plate with its word.
    plate = c.rounded(312, 300, 400, 120, 26)
    c.toon(ctx, plate, c.PARCHMENT, shade=14, light=8)
    ctx.select_font_face("DejaVu Sans", cairo.FONT_SLANT_NORMAL, cairo.FONT_WEIGHT_BOLD)
    ctx.set_font_size(58)
    text = "Loading..."
    ext = ctx.text_extents(text)
    ctx.move_to(512 - ext.width / 2 - ext.x_bearing, 360 - ext.height / 2 - ext.y_bearing)
    ctx.text_path(text)
    ctx.set_source_rgba(*c.WOOD[1])
    ctx.fill_preserve()
    ctx.set_line_width(2.0)
    ctx.set_source_rgba(*c.INK)
    ctx.stroke()
    return c.to_image(s).convert("RGB")


def main(argv):
    out = contentlib.output_from_argv(argv)
    folder = layerfolder.LayerFolder()
    folder.add("l", 0, 0, side(False), own_file=True)
    folder.add("r", 0, 0, side(True), own_file=True)
    folder.write(out, "td/data/sides")
    out.write_png("td/data/loading.png", loading())


if __name__ == "__main__":
    main(sys.argv)
