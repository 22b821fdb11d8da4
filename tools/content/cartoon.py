"""The cartoon look of docs/art-direction.md in cairo: the palette, and shapes
filled with a base colour, one shade on the side away from the light (bottom
right), one highlight on the side towards it (top left) and a thick dark
outline drawn last."""
import math
import random

import cairo

import contentlib


def rgb(hexcode, alpha=1.0):
    hexcode = hexcode.lstrip("#")
    return tuple(int(hexcode[i:i + 2], 16) / 255.0 for i in (0, 2, 4)) + (alpha,)


# The palette: each material is (base, shade, highlight).
INK = rgb("#2b1d14")             # every outline
INK_WIDTH = 3.0                  # outline width of units, towers and scenery pieces, design pixels
INK_THIN = 2.0                   # inner lines and small parts

GRASS = (rgb("#72c34a"), rgb("#58a83b"), rgb("#98db62"))
GRASS_DARK = rgb("#4f9a36")
EARTH = (rgb("#dcaa62"), rgb("#b98443"), rgb("#f0cd8e"))
EARTH_EDGE = rgb("#7d522a")
STONE = (rgb("#a9aebb"), rgb("#7c8192"), rgb("#d8dce4"))
WOOD = (rgb("#a5693a"), rgb("#7a4a25"), rgb("#cf9259"))
LEAF = (rgb("#42a640"), rgb("#2e7f35"), rgb("#7ccf55"))
ROOF_RED = (rgb("#dc4a3c"), rgb("#a8322a"), rgb("#f3806a"))
ROOF_BLUE = (rgb("#3f7fd8"), rgb("#2b5aa6"), rgb("#7fb3f2"))
GOLD = (rgb("#ffc93a"), rgb("#d69a1c"), rgb("#fff0a0"))
GEM = (rgb("#b45cf0"), rgb("#7d35b8"), rgb("#e2b4ff"))
GOBLIN = (rgb("#8fd03c"), rgb("#66a22a"), rgb("#c3ee70"))
CLOTH_RED = (rgb("#c4513a"), rgb("#93372a"), rgb("#e7805f"))
ICE = (rgb("#9ee4ff"), rgb("#5bb5e2"), rgb("#e8fbff"))
ICE_STONE = (rgb("#8f9db5"), rgb("#66728c"), rgb("#bcc7da"))
PARCHMENT = (rgb("#f5dfb0"), rgb("#dcbc83"), rgb("#fff4d6"))
BUTTON_GREEN = (rgb("#5cc23a"), rgb("#3f9428"), rgb("#9be86c"))
BUTTON_RED = (rgb("#e2553d"), rgb("#b03a2a"), rgb("#ff9278"))
WHITE = rgb("#ffffff")
SHADOW = (0.10, 0.16, 0.05, 0.28)    # cast shadows on grass, down and right of the piece

LIGHT = (-1.0, -1.0)                 # light from the top left

# Outline and band widths of the recurring part sizes of a unit or a tower
# (toon's ink, shade and light): toon(ctx, arm, SKIN, **LIMB).
BODY = dict(ink=2.8, shade=4, light=2)      # robes, bodies, a tower's block
LIMB = dict(ink=2.6, shade=2.5, light=1.5)  # a heavy figure's arms and legs, beams
ARM = dict(ink=2.2, shade=1.6, light=1)     # a small figure's arms and legs
PART = dict(ink=2.2, shade=2, light=1)      # bands, wheels, belts, posts
KNOB = dict(ink=2.2, shade=1.5, light=1)    # feet, knobs, caps
TINY = dict(ink=2.0, shade=1.2, light=0.8)  # hands, tiny feet, beads


def surface(width, height):
    s = cairo.ImageSurface(cairo.FORMAT_ARGB32, int(width), int(height))
    ctx = cairo.Context(s)
    ctx.set_line_join(cairo.LINE_JOIN_ROUND)
    ctx.set_line_cap(cairo.LINE_CAP_ROUND)
    return s, ctx


def to_image(s):
    return contentlib.cairo_to_image(s)


def toon(ctx, path, material, ink=INK_WIDTH, shade=None, light=None, outline=True):
    """Fills the shape `path(ctx)` draws with the material's base colour,
    its shade along the bottom right and its highlight along the top left,
    outlined in ink. shade and light are the widths of the two bands in
    pixels (scaled to the shape's size when not given)."""
    base, dark, bright = material
    # The outline goes first at twice its width, the fill covers its inner
    # half: shapes made of overlapping parts get one outer outline.
    if outline:
        ctx.save()
        ctx.new_path()
        path(ctx)
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(ink * 2)
        ctx.stroke()
        ctx.restore()
    ctx.save()
    ctx.new_path()
    path(ctx)
    x1, y1, x2, y2 = ctx.fill_extents()
    size = max(4.0, min(x2 - x1, y2 - y1))
    s = shade if shade is not None else max(2.0, size * 0.16)
    h = light if light is not None else max(1.5, size * 0.09)
    ctx.clip()
    ctx.set_source_rgba(*dark)
    ctx.paint()
    ctx.translate(-s * 0.7, -s)
    ctx.new_path()
    path(ctx)
    ctx.set_source_rgba(*base)
    ctx.fill()
    ctx.translate(s * 0.7, s)
    # The highlight: the part of the shape that the shape moved down right
    # does not cover (a group, so shapes made of overlapping parts work).
    ctx.push_group()
    ctx.set_source_rgba(*bright)
    ctx.paint()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    ctx.translate(h, h)
    ctx.new_path()
    path(ctx)
    ctx.fill()
    ctx.translate(-h, -h)
    ctx.pop_group_to_source()
    ctx.paint()
    ctx.restore()


def flat(ctx, path, colour, ink=None):
    ctx.save()
    ctx.new_path()
    path(ctx)
    ctx.set_source_rgba(*colour)
    if ink:
        ctx.fill_preserve()
        ctx.set_source_rgba(*INK)
        ctx.set_line_width(ink)
        ctx.stroke()
    else:
        ctx.fill()
    ctx.restore()


def line(ctx, points, colour, width, close=False):
    ctx.save()
    ctx.new_path()
    ctx.move_to(*points[0])
    for p in points[1:]:
        ctx.line_to(*p)
    if close:
        ctx.close_path()
    ctx.set_source_rgba(*colour)
    ctx.set_line_width(width)
    ctx.stroke()
    ctx.restore()


# Path makers: each returns a function of the context that adds the path.
def ellipse(cx, cy, rx, ry, angle=0.0):
    def path(ctx):
        ctx.save()
        ctx.translate(cx, cy)
        ctx.rotate(angle)
        ctx.scale(max(rx, 0.01), max(ry, 0.01))
        ctx.arc(0, 0, 1, 0, 2 * math.pi)
        ctx.restore()
    return path


def poly(points):
    def path(ctx):
        ctx.move_to(*points[0])
        for p in points[1:]:
            ctx.line_to(*p)
        ctx.close_path()
    return path


def rounded(x, y, w, h, r):
    def path(ctx):
        rr = min(r, w / 2, h / 2)
        ctx.new_sub_path()
        ctx.arc(x + w - rr, y + rr, rr, -math.pi / 2, 0)
        ctx.arc(x + w - rr, y + h - rr, rr, 0, math.pi / 2)
        ctx.arc(x + rr, y + h - rr, rr, math.pi / 2, math.pi)
        ctx.arc(x + rr, y + rr, rr, math.pi, 3 * math.pi / 2)
        ctx.close_path()
    return path


def blob(cx, cy, r, lumps, seed, wobble=0.18):
    """A soft lumpy round shape (foliage, bushes, clouds): a closed curve
    through points at the given number of lumps, deterministic for a seed."""
    rnd = random.Random(seed)
    radii = [r * (1 + rnd.uniform(-wobble, wobble)) for _ in range(lumps)]

    def path(ctx):
        pts = []
        for i in range(lumps):
            a = 2 * math.pi * i / lumps
            pts.append((cx + math.cos(a) * radii[i], cy + math.sin(a) * radii[i] * 0.86))
        # Rounded lumps: an arc-like bulge between each pair of points.
        ctx.move_to(*pts[0])
        for i in range(lumps):
            p, q = pts[i], pts[(i + 1) % lumps]
            mx, my = (p[0] + q[0]) / 2, (p[1] + q[1]) / 2
            ox, oy = mx - cx, my - cy
            n = math.hypot(ox, oy) or 1
            bulge = r * 0.32
            c = (mx + ox / n * bulge, my + oy / n * bulge)
            ctx.curve_to(p[0] + (c[0] - p[0]) * 0.7, p[1] + (c[1] - p[1]) * 0.7,
                         q[0] + (c[0] - q[0]) * 0.7, q[1] + (c[1] - q[1]) * 0.7, q[0], q[1])
        ctx.close_path()
    return path


def combine(*paths):
    def path(ctx):
        for p in paths:
            p(ctx)
    return path


def shadow(ctx, cx, cy, rx, ry):
    """A soft cast shadow on the ground, offset down and right."""
    flat(ctx, ellipse(cx + rx * 0.12, cy + ry * 0.15, rx, ry), SHADOW)
