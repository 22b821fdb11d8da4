#!/usr/bin/env python3
"""Writes the spell buttons the spells sheet names, as plain images under
td/data/spells: for each spell its button ("fire") and the dimmed picture
it shows while it cools down ("fire_off"). 72 px across, the round buttons
of docs/art-direction.md with a gem-coloured face: fire rain, frost, acid
and the war boost."""
import math
import sys

from PIL import ImageEnhance

import cartoon as c
import contentlib

SIZE = 72
FACE = (c.rgb("#5a3f9e"), c.rgb("#3e2a72"), c.rgb("#8c70d8"))
FIRE = (c.rgb("#ff8a2a"), c.rgb("#d9501a"), c.rgb("#ffd36a"))
FROST = (c.rgb("#9ee4ff"), c.rgb("#5bb5e2"), c.rgb("#e8fbff"))
ACID = (c.rgb("#b8f03a"), c.rgb("#7fb82a"), c.rgb("#eaff9a"))


def flame(x, base, h, w, lean):
    """A tongue of fire: round at its foot, curling to a point above."""
    def path(ctx):
        ctx.move_to(x + lean, base - h)
        ctx.curve_to(x + w * 0.4, base - h * 0.55, x + w * 1.1, base - h * 0.35, x + w * 0.8, base - w * 0.4)
        ctx.curve_to(x + w * 0.5, base + w * 0.25, x - w * 0.5, base + w * 0.25, x - w * 0.8, base - w * 0.4)
        ctx.curve_to(x - w * 1.1, base - h * 0.35, x - w * 0.2, base - h * 0.5, x + lean, base - h)
        ctx.close_path()
    return path


def fire(ctx, x, y):
    c.toon(ctx, flame(x, y + 14, 34, 15, 4), FIRE, ink=2.4, shade=3, light=2)
    c.toon(ctx, flame(x + 1, y + 13, 18, 8, 2), (c.rgb("#ffe27a"), c.rgb("#ffc23a"), c.rgb("#fff6c4")), ink=1.6,
           shade=1.5, light=1)


def frost(ctx, x, y):
    for k in range(3):
        a = k * math.pi / 3
        dx, dy = math.cos(a) * 18, math.sin(a) * 18
        c.line(ctx, [(x - dx, y - dy), (x + dx, y + dy)], c.INK, 6.5)
    for k in range(3):
        a = k * math.pi / 3
        dx, dy = math.cos(a) * 18, math.sin(a) * 18
        c.line(ctx, [(x - dx, y - dy), (x + dx, y + dy)], FROST[0], 3.2)
    c.toon(ctx, c.ellipse(x, y, 5, 5), FROST, **c.TINY)


def acid(ctx, x, y):
    def drop(ctx):
        ctx.move_to(x, y - 20)
        ctx.curve_to(x + 8, y - 8, x + 15, y, x + 14, y + 7)
        ctx.curve_to(x + 13, y + 17, x - 13, y + 17, x - 14, y + 7)
        ctx.curve_to(x - 15, y, x - 8, y - 8, x, y - 20)
        ctx.close_path()
    c.toon(ctx, drop, ACID, ink=2.4, shade=3, light=2)
    c.flat(ctx, c.ellipse(x - 5, y + 2, 3, 4), c.WHITE)
    for dx, dy, r in ((14, -12, 3), (-15, -8, 2.4)):
        c.toon(ctx, c.ellipse(x + dx, y + dy, r, r), ACID, ink=1.6, shade=0.8, light=0.6)


def boost(ctx, x, y):
    ctx.save()
    ctx.translate(x + 10, y + 14)
    ctx.rotate(-0.6)
    c.line(ctx, [(0, 0), (0, -28)], c.INK, 7)
    c.line(ctx, [(0, 0), (0, -28)], c.WOOD[2], 3.6)
    c.toon(ctx, c.rounded(-13, -38, 26, 14, 4), c.GOLD, ink=2.4, shade=3, light=2)
    ctx.restore()
    for k in range(4):
        a = -2.6 + k * 0.45
        x0, y0 = x - 10 + math.cos(a) * 14, y - 6 + math.sin(a) * 14
        c.line(ctx, [(x0, y0), (x0 + math.cos(a) * 7, y0 + math.sin(a) * 7)], c.GOLD[2], 2.6)


def storm(ctx, x, y):
    """A thunder cloud with a bolt striking out of it."""
    bolt = [(x + 2, y - 4), (x - 8, y + 10), (x - 1, y + 10), (x - 7, y + 24), (x + 10, y + 4), (x + 2, y + 4),
            (x + 8, y - 4)]
    c.toon(ctx, c.poly(bolt), c.GOLD, ink=2.4, shade=2, light=1.5)
    cloud = (c.rgb("#e8ecf4"), c.rgb("#aab3c6"), c.WHITE)
    for dx, dy, r in ((-12, -6, 9), (0, -12, 11), (12, -6, 9)):
        c.toon(ctx, c.ellipse(x + dx, y + dy, r, r * 0.85), cloud, ink=2.2, shade=2, light=1.2)
    c.flat(ctx, c.rounded(x - 18, y - 8, 36, 8, 4), cloud[0])


SPELLS = {"fire": fire, "frost": frost, "acid": acid, "storm": storm, "boost": boost}


def button(icon):
    s, ctx = c.surface(SIZE, SIZE)
    m = SIZE / 2
    c.toon(ctx, c.ellipse(m, m, m - 3, m - 3), c.GOLD, ink=3, shade=4, light=2)
    c.toon(ctx, c.ellipse(m, m, m - 10, m - 10), FACE, ink=2.2, shade=6, light=3)
    icon(ctx, m, m)
    return c.to_image(s)


def dimmed(image):
    """The cooling-down picture: grey and darker, the same shape."""
    alpha = image.getchannel("A")
    grey = ImageEnhance.Brightness(ImageEnhance.Color(image).enhance(0.0)).enhance(0.55)
    grey.putalpha(alpha)
    return grey


def main(argv):
    out = contentlib.output_from_argv(argv)
    for name, icon in SPELLS.items():
        image = button(icon)
        out.write_png("td/data/spells/%s.png" % name, image)
        out.write_png("td/data/spells/%s_off.png" % name, dimmed(image))
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
