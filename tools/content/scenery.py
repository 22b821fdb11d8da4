"""Paints a level's scenery folder from its description: the ground (grass
with the road drawn along the level's own link curves), the depth-sorted
pieces ("$" names), the overlays ("^" names) and the ambient-effect markers
("fx/"), with layers.xml.

Draw order in the game: background images in the reverse of their "ind"
order (so the ground has the highest), then the pieces sorted with the units
by their bottom edge, then the overlays."""
import math
import random

import cairo
import numpy as np
from PIL import Image, ImageOps

import cartoon as c
import layerfolder
import roadgeom

# The area the wide screen shows, in map pixels.
VIEW_X, VIEW_W, VIEW_H = -171, 1366, 768
ROAD_WIDTH = 78          # the walkable band: lanes reach 20 px each side of the centre
ROAD_BANK = 7            # the darker earth rim on each side
GROUND_IND = 1000
PIECE_IND = 100
OVERLAY_IND = 500


# The looks of the episodes: the ground's colours, its texture strokes, the
# road's earth and what is strewn on the ground beside it.
THEMES = {
    "meadow": {
        "ground": c.GRASS, "tuft": c.GRASS_DARK, "bank": c.rgb("#3f7f2e", 0.55),
        "earth": c.EARTH, "earth_edge": c.EARTH_EDGE, "shadow": c.SHADOW, "strewn": "flowers",
    },
    # Fresh snow with blue shade, the road trodden to frozen earth.
    "winter": {
        "ground": (c.rgb("#eaf3fb"), c.rgb("#c9dcef"), c.rgb("#ffffff")), "tuft": c.rgb("#b4cbe4"),
        "bank": c.rgb("#93acc8", 0.55),
        "earth": (c.rgb("#b89472"), c.rgb("#8e6c50"), c.rgb("#d9bf9f")), "earth_edge": c.rgb("#5b4331"),
        "shadow": (0.22, 0.33, 0.52, 0.30), "strewn": "sprigs",
    },
}
SNOW = (c.rgb("#f4f9ff"), c.rgb("#c6d8ee"), c.rgb("#ffffff"))
PINE = (c.rgb("#2f7d5a"), c.rgb("#1f5a44"), c.rgb("#4fa57a"))
WATER = (c.rgb("#4fb4e8"), c.rgb("#2f86c4"), c.rgb("#a8e2ff"))
FROZEN = (c.rgb("#bfe6f6"), c.rgb("#8cc5e2"), c.rgb("#effbff"))
WHEAT = (c.rgb("#e8c45a"), c.rgb("#c79c34"), c.rgb("#f7e39a"))
THEME = THEMES["meadow"]


def to_view(x, y):
    return x - VIEW_X, y


def road_path(ctx, road):
    for line in road.polylines(step=3.0):
        ctx.move_to(*to_view(*line[0]))
        for p in line[1:]:
            ctx.line_to(*to_view(*p))


def offset_lines(road, distance):
    """Each link's centre line moved sideways by `distance` pixels."""
    lines = []
    for link in road.links:
        p0, a, p1 = road.ends(link)
        pts = roadgeom.sample_link(p0, a, p1, step=3.0)
        out = []
        for i, (x, y) in enumerate(pts):
            t = i / (len(pts) - 1)
            tx, ty = roadgeom.tangent(p0, a, p1, t)
            out.append((x - ty * distance, y + tx * distance))
        lines.append(out)
    return lines


def paint_pond(ctx, x, y, rx, ry, rnd):
    """A pond lying on the ground: open water in summer, ice in winter."""
    frozen = THEME is THEMES["winter"]
    vx, vy = to_view(x, y)
    shape = c.blob(vx, vy, rx, 11, rnd.random(), 0.12)
    ctx.save()
    ctx.translate(vx, vy)
    ctx.scale(1.0, ry / rx)
    ctx.translate(-vx, -vy)
    c.toon(ctx, c.combine(shape), FROZEN if frozen else WATER, shade=rx * 0.12, light=rx * 0.08)
    if frozen:
        for k in range(4):
            a = rnd.uniform(0, 2 * math.pi)
            pts = [(vx + math.cos(a) * rx * 0.1, vy + math.sin(a) * rx * 0.1)]
            for _ in range(3):
                a += rnd.uniform(-0.5, 0.5)
                last = pts[-1]
                pts.append((last[0] + math.cos(a) * rx * 0.22, last[1] + math.sin(a) * rx * 0.22))
            c.line(ctx, pts, c.rgb("#ffffff", 0.9), 2.0)
    else:
        for k in range(3):
            ox, oy = rnd.uniform(-0.5, 0.4) * rx, rnd.uniform(-0.5, 0.3) * rx
            c.line(ctx, [(vx + ox, vy + oy), (vx + ox + rx * 0.25, vy + oy)], c.rgb("#ffffff", 0.7), 3.0)
        for k in range(3):
            a = rnd.uniform(0.3, 2.8)
            lx, ly = vx + math.cos(a) * rx * 0.6, vy + math.sin(a) * rx * 0.6
            c.toon(ctx, c.ellipse(lx, ly, 9, 6), c.LEAF, ink=2, shade=1.5, light=1)
    ctx.restore()


def paint_field(ctx, x, y, w, h, rnd):
    """A field of ripe wheat in ridged rows inside a border of ploughed
    earth: each row lit along its top and shaded below, ears standing on it
    (under snow, the rows show as white ridges)."""
    frozen = THEME is THEMES["winter"]
    vx, vy = to_view(x, y)
    colour = SNOW if frozen else WHEAT
    c.toon(ctx, c.rounded(vx - w / 2 - 6, vy - h / 2 - 6, w + 12, h + 12, 16), THEME["earth"], ink=2.4,
           shade=4, light=2)
    ctx.save()
    ctx.new_path()
    c.rounded(vx - w / 2, vy - h / 2, w, h, 12)(ctx)
    ctx.clip()
    c.flat(ctx, c.rounded(vx - w / 2, vy - h / 2, w, h, 12), THEME["earth"][1])
    pitch = 16
    for row in range(int(h // pitch) + 1):
        top = vy - h / 2 + row * pitch - 2
        c.flat(ctx, c.rounded(vx - w / 2 - 4, top, w + 8, pitch - 2, 5), colour[0])
        c.flat(ctx, c.rounded(vx - w / 2 - 4, top + pitch - 6, w + 8, 4, 2), colour[1])
        c.flat(ctx, c.rounded(vx - w / 2 - 4, top + 1, w + 8, 3, 1.5), colour[2][:3] + (0.8,))
        if frozen:
            continue
        for k in range(int(w // 12)):
            sx = vx - w / 2 + 6 + k * 12 + (row % 2) * 6 + rnd.uniform(-2, 2)
            sy = top + pitch - 5
            lean = rnd.uniform(-1.5, 2.5)
            c.line(ctx, [(sx, sy), (sx + lean, sy - 9)], WHEAT[1], 1.4)
            c.flat(ctx, c.ellipse(sx + lean, sy - 10, 1.6, 3.2, 0.2), WHEAT[2])
            if rnd.random() < 0.03:
                c.flat(ctx, c.ellipse(sx + 2, sy - 6, 2.4, 2.4), c.ROOF_RED[0])
    ctx.restore()
    ctx.new_path()
    c.rounded(vx - w / 2, vy - h / 2, w, h, 12)(ctx)
    ctx.set_source_rgba(*c.INK[:3], 0.5)
    ctx.set_line_width(1.6)
    ctx.stroke()


GROUND_FEATURES = {"pond", "field"}


def paint_ground(level, road, rnd, placements):
    s, ctx = c.surface(VIEW_W, VIEW_H)
    base, dark, bright = THEME["ground"]
    ctx.set_source_rgba(*base)
    ctx.paint()
    # Broad patches of lighter and darker grass, soft-edged by layering.
    for _ in range(60):
        x, y = rnd.uniform(0, VIEW_W), rnd.uniform(0, VIEW_H)
        r = rnd.uniform(40, 110)
        colour = dark if rnd.random() < 0.5 else bright
        for k, alpha in ((1.0, 0.10), (0.75, 0.12), (0.5, 0.14)):
            c.flat(ctx, c.blob(x, y, r * k, 9, rnd.random(), 0.25), colour[:3] + (alpha,))
    # Tufts of grass: little dark and bright strokes.
    for _ in range(700):
        x, y = rnd.uniform(0, VIEW_W), rnd.uniform(0, VIEW_H)
        colour = THEME["tuft"] if rnd.random() < 0.7 else bright
        if THEME["strewn"] == "sprigs":
            # Wind ripples on the snow: short shallow arcs.
            c.line(ctx, [(x - 6, y), (x, y - 2), (x + 6, y)], colour, 1.6)
            continue
        for dx in (-3, 0, 3):
            c.line(ctx, [(x + dx * 0.6, y), (x + dx, y - rnd.uniform(4, 8))], colour, 1.6)

    # Ponds and fields lie under everything else.
    for kind, x, y, variant in level.DECOR:
        if kind == "pond":
            paint_pond(ctx, x, y, variant[0], variant[1], rnd)
        elif kind == "field":
            paint_field(ctx, x, y, variant[0], variant[1], rnd)

    # The dark insides behind cut-out openings of the pieces; the road runs
    # into them under a shadow that keeps it earth-coloured.
    for kind, left, top, width, mirrored in placements:
        for hole in holes_of(kind, width, mirrored):
            grad = cairo.LinearGradient(0, top + 110, 0, top + 200)
            grad.add_color_stop_rgba(0, 0.08, 0.06, 0.10, 1)
            grad.add_color_stop_rgba(1, 0.20, 0.15, 0.16, 1)
            ctx.save()
            ctx.new_path()
            c.poly([to_view(left + x, top + y) for x, y in hole])(ctx)
            ctx.set_source(grad)
            ctx.fill()
            ctx.restore()

    # The road: a dark rim, the earth, a shaded lower bank and a lit upper
    # one, then ruts and pebbles.
    def stroke(width, colour, dy=0.0):
        ctx.save()
        ctx.translate(0, dy)
        ctx.new_path()
        road_path(ctx, road)
        ctx.set_source_rgba(*colour)
        ctx.set_line_width(width)
        ctx.stroke()
        ctx.restore()

    earth = THEME["earth"]
    stroke(ROAD_WIDTH + 2 * ROAD_BANK + 6, THEME["bank"], dy=3)   # shadow of the bank
    stroke(ROAD_WIDTH + 2 * ROAD_BANK, THEME["earth_edge"])
    stroke(ROAD_WIDTH + 4, earth[1], dy=2)
    stroke(ROAD_WIDTH - 6, earth[0], dy=-1)
    stroke(ROAD_WIDTH - 30, earth[2][:3] + (0.55,), dy=-3)
    for kind, left, top, width, mirrored in placements:
        for hole in holes_of(kind, width, mirrored):
            c.flat(ctx, c.poly([to_view(left + x, top + y) for x, y in hole]), (0.16, 0.08, 0.04, 0.32))
    for side in (-17, 17):
        for line in offset_lines(road, side):
            pts = [to_view(*p) for p in line]
            c.line(ctx, pts, earth[1][:3] + (0.55,), 3.0)
    for line in road.polylines(step=9.0):
        for x, y in line:
            if rnd.random() < 0.5:
                continue
            ox, oy = rnd.uniform(-36, 36), rnd.uniform(-30, 30)
            r = rnd.uniform(1.5, 3.5)
            vx, vy = to_view(x + ox, y + oy)
            c.flat(ctx, c.ellipse(vx, vy, r * 1.3, r), earth[1])
            c.flat(ctx, c.ellipse(vx - 0.6, vy - 0.8, r * 0.7, r * 0.5), earth[2])

    if THEME["strewn"] == "sprigs":
        # Snow heaped along the road's edges, and dry sprigs poking through.
        for side in (-ROAD_WIDTH / 2 - ROAD_BANK - 2, ROAD_WIDTH / 2 + ROAD_BANK + 2):
            for line in offset_lines(road, side):
                for i, p in enumerate(line):
                    if i % 4 or rnd.random() < 0.3:
                        continue
                    # Where two roads meet, one road's edge runs over the other.
                    if road.distance(*p) < ROAD_WIDTH / 2 + ROAD_BANK:
                        continue
                    vx, vy = to_view(*p)
                    c.flat(ctx, c.ellipse(vx, vy, rnd.uniform(5, 9), rnd.uniform(3, 5)), SNOW[2][:3] + (0.9,))
        for _ in range(120):
            x, y = rnd.uniform(VIEW_X, VIEW_X + VIEW_W), rnd.uniform(0, VIEW_H)
            if road.distance(x, y) < ROAD_WIDTH / 2 + 20:
                continue
            vx, vy = to_view(x, y)
            for dx in (-3, 0, 4):
                c.line(ctx, [(vx + dx * 0.4, vy), (vx + dx, vy - rnd.uniform(5, 9))], c.rgb("#8a7a5a"), 1.4)
    # Flowers on the grass, kept off the road.
    for _ in range(160 if THEME["strewn"] == "flowers" else 0):
        x, y = rnd.uniform(VIEW_X, VIEW_X + VIEW_W), rnd.uniform(0, VIEW_H)
        if road.distance(x, y) < ROAD_WIDTH / 2 + 20:
            continue
        vx, vy = to_view(x, y)
        petal = (c.rgb("#ffffff"), c.rgb("#ffe04a"), c.rgb("#ff8fb0"))[rnd.randrange(3)]
        for k in range(5):
            a = k * 2 * math.pi / 5
            c.flat(ctx, c.ellipse(vx + math.cos(a) * 2.4, vy + math.sin(a) * 2.0, 2.0, 1.7), petal)
        c.flat(ctx, c.ellipse(vx, vy, 1.3, 1.2), c.rgb("#e8a020"))

    # Cast shadows of the standing pieces.
    for kind, x, y, variant in level.DECOR:
        size = PIECE_SHADOW.get(kind)
        if size:
            vx, vy = to_view(x, y)
            rx, ry = size
            cx, cy = vx + rx * 0.25, vy - 2
            c.flat(ctx, c.ellipse(cx + rx * 0.12, cy + ry * 0.15, rx, ry), THEME["shadow"])
    return s


PIECE_SHADOW = {"tree": (42, 14), "bush": (30, 10), "rock": (26, 9), "stump": (18, 6), "fence": (40, 8),
                "cave": (120, 30), "gate": (90, 24), "pine": (36, 12), "house": (80, 20), "snowman": (22, 8),
                "crystal": (26, 9), "haystack": (34, 11), "logs": (34, 10)}


def snow_cap(ctx, points, seed):
    """Snow lying on a shape's top: a white band along the given top edge,
    with a wavy lower rim."""
    rnd = random.Random(seed)
    rim = [(x + rnd.uniform(-1, 1), y + rnd.uniform(5, 10)) for x, y in reversed(points)]
    c.toon(ctx, c.poly(list(points) + rim), SNOW, ink=2.5, shade=2, light=1.5)


def winter():
    return THEME is THEMES["winter"]


def piece_tree(variant, rnd):
    if winter():
        return piece_pine(variant, rnd)
    w, h = 120, 150
    s, ctx = c.surface(w, h)
    cx = w / 2
    trunk = c.poly([(cx - 9, h - 3), (cx - 6, h - 52), (cx + 6, h - 52), (cx + 10, h - 3)])
    c.toon(ctx, trunk, c.WOOD, shade=5, light=2)
    leaf = (c.LEAF, (c.rgb("#57b23c"), c.rgb("#3b8d2f"), c.rgb("#8edb5a")),
            (c.rgb("#3a9a48"), c.rgb("#277438"), c.rgb("#6fc466")))[variant % 3]
    top = h - 62
    parts = [c.blob(cx, top - 20, 40, 9, variant * 7 + 1), c.blob(cx - 26, top + 4, 26, 8, variant * 7 + 2),
             c.blob(cx + 26, top + 2, 27, 8, variant * 7 + 3), c.blob(cx + 2, top + 12, 30, 8, variant * 7 + 4)]
    c.toon(ctx, c.combine(*parts), leaf, shade=10, light=6)
    for k in range(3):
        x, y = cx - 22 + k * 18 + rnd.uniform(-4, 4), top - 24 + rnd.uniform(-6, 14)
        c.line(ctx, [(x - 5, y), (x, y - 3), (x + 5, y)], leaf[1], 2.0)
    return s


def piece_bush(variant, rnd):
    w, h = 80, 54
    s, ctx = c.surface(w, h)
    parts = [c.blob(26, 32, 20, 8, variant * 5 + 11), c.blob(50, 30, 22, 8, variant * 5 + 12),
             c.blob(38, 22, 18, 8, variant * 5 + 13)]
    c.toon(ctx, c.combine(*parts), c.LEAF, shade=7, light=4)
    if winter():
        c.toon(ctx, c.combine(c.blob(30, 20, 13, 7, variant + 21, 0.1), c.blob(46, 16, 14, 7, variant + 22, 0.1)),
               SNOW, ink=2.5, shade=2, light=1.5)
    elif variant % 2 == 0:
        for bx, by in ((30, 26), (46, 22), (54, 34)):
            c.toon(ctx, c.ellipse(bx, by, 3.2, 3.2), c.ROOF_RED, ink=1.2, shade=1.2, light=0.8)
    return s


def piece_rock(variant, rnd):
    w, h = 64, 46
    s, ctx = c.surface(w, h)
    shapes = [[(8, 42), (6, 26), (18, 10), (38, 6), (54, 16), (58, 40)],
              [(10, 42), (14, 22), (30, 12), (48, 18), (56, 42)],
              [(6, 42), (10, 30), (22, 20), (30, 24), (42, 12), (56, 22), (58, 42)]][variant % 3]
    c.toon(ctx, c.poly(shapes), c.STONE, shade=7, light=4)
    c.line(ctx, [(24, 24), (30, 30), (28, 38)], c.STONE[1], 2.0)
    if winter():
        top = sorted(shapes[1:-1], key=lambda p: p[0])
        snow_cap(ctx, [(x, y - 1) for x, y in top], variant + 31)
    return s


def piece_stump(variant, rnd):
    w, h = 50, 40
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.poly([(10, 36), (12, 14), (38, 14), (40, 36)]), c.WOOD, shade=5, light=3)
    c.toon(ctx, c.ellipse(25, 14, 13, 5), (c.rgb("#e6b979"), c.rgb("#c99a5c"), c.rgb("#f6d9a6")), ink=2.5,
           shade=2, light=1)
    c.line(ctx, [(21, 14), (25, 12), (29, 14)], c.WOOD[1], 1.4)
    if winter():
        c.toon(ctx, c.ellipse(25, 12, 14, 6), SNOW, ink=2.5, shade=2, light=1)
    return s


def piece_fence(variant, rnd):
    w, h = 110, 52
    s, ctx = c.surface(w, h)
    for y in (22, 34):
        c.toon(ctx, c.rounded(6, y, 98, 7, 3), c.WOOD, ink=2.5, shade=2.5, light=1.5)
    for x in (12, 52, 92):
        c.toon(ctx, c.poly([(x, 48), (x, 12), (x + 4, 6), (x + 8, 12), (x + 8, 48)]), c.WOOD, ink=2.5, shade=3,
               light=1.5)
    if winter():
        snow_cap(ctx, [(6, 20), (104, 20)], variant + 41)
        for x in (12, 52, 92):
            c.toon(ctx, c.ellipse(x + 4, 7, 6, 3.5), SNOW, ink=2, shade=1, light=1)
    return s


CAVE_MOUTH = [(150, 200), (154, 150), (176, 118), (210, 110), (238, 128), (250, 164), (252, 200)]
CAVE_INSIDE = [(160, 200), (164, 156), (182, 128), (210, 121), (232, 136), (242, 166), (244, 200)]


def piece_cave(variant, rnd):
    """A rock mound with a dark mouth on its right, where the road starts."""
    w, h = 260, 200
    s, ctx = c.surface(w, h)
    outline = [(8, 196), (14, 120), (40, 64), (86, 30), (140, 22), (196, 44), (236, 96), (252, 160), (254, 196)]
    c.toon(ctx, c.poly(outline), c.ICE_STONE if winter() else c.STONE, shade=22, light=10)
    for crack in ([(70, 80), (84, 104), (80, 128)], [(200, 80), (214, 96)], [(40, 150), (60, 166)]):
        c.line(ctx, crack, c.STONE[1], 3.0)
    # The mouth faces the road (towards the viewer and right). It is cut
    # out: the ground holds its dark inside, so enemies walk out of it.
    c.flat(ctx, c.poly(CAVE_MOUTH), c.rgb("#2a2230"), ink=c.INK_WIDTH)
    ctx.save()
    ctx.set_operator(cairo.OPERATOR_CLEAR)
    c.flat(ctx, c.poly(CAVE_INSIDE), c.WHITE)
    ctx.restore()
    for mx in (172, 196, 222):
        c.toon(ctx, c.poly([(mx - 7, 114 + (mx % 5)), (mx + 7, 114 + (mx % 5)), (mx, 134)]), c.STONE, ink=2,
               shade=2, light=1)
    if winter():
        # Snow on top and icicles over the mouth.
        snow_cap(ctx, [(40, 66), (86, 32), (140, 24), (196, 46), (236, 98)], 5)
        for k, ix in enumerate((160, 186, 214, 238)):
            c.toon(ctx, c.poly([(ix - 5, 112 + k % 2 * 6), (ix + 5, 112 + k % 2 * 6), (ix, 138 + k % 2 * 6)]),
                   c.ICE, ink=2, shade=1.5, light=1)
        return s
    # Moss on top.
    c.toon(ctx, c.combine(c.blob(110, 34, 30, 8, 3), c.blob(150, 30, 24, 8, 4)), c.LEAF, shade=5, light=3)
    return s


def piece_gate(variant, rnd):
    """The town gate the road runs into: a stone tower with a red roof."""
    w, h = 150, 240
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.poly([(20, 236), (24, 80), (126, 80), (130, 236)]), c.STONE, shade=14, light=6)
    for row in range(6):
        y = 96 + row * 24
        c.line(ctx, [(26, y), (124, y)], c.STONE[1], 2.0)
        for k in range(3):
            x = 40 + k * 34 + (17 if row % 2 else 0)
            if x < 124:
                c.line(ctx, [(x, y), (x, y + 24)], c.STONE[1], 2.0)
    c.toon(ctx, c.poly([(10, 86), (75, 10), (140, 86)]), c.ROOF_RED, shade=12, light=6)
    c.toon(ctx, c.rounded(58, 120, 34, 40, 16), (c.rgb("#3a2a2a"), c.rgb("#241818"), c.rgb("#553c36")))
    c.line(ctx, [(75, 10), (75, -2)], c.INK, 3)
    c.toon(ctx, c.poly([(75, 0), (104, 8), (75, 16)]), c.GOLD, ink=2.5, shade=3, light=2)
    if winter():
        snow_cap(ctx, [(14, 84), (75, 14), (136, 84)], 7)
    return s


def piece_pine(variant, rnd):
    """A fir of three tiers, snow on every tier in winter."""
    w, h = 110, 160
    s, ctx = c.surface(w, h)
    cx = w / 2
    c.toon(ctx, c.poly([(cx - 7, h - 3), (cx - 5, h - 30), (cx + 5, h - 30), (cx + 8, h - 3)]), c.WOOD, shade=4,
           light=2)
    scale = (1.0, 0.9, 0.82)[variant % 3]
    tiers = [(h - 24, 46), (h - 62, 38), (h - 98, 28)]
    for k, (base, half) in enumerate(tiers):
        half *= scale
        top = base - 52 * scale
        tip = [(cx - half, base), (cx - half * 0.25, base - 4), (cx, top), (cx + half * 0.3, base - 5),
               (cx + half, base)]
        c.toon(ctx, c.poly([(cx - half, base), (cx, top), (cx + half, base), (cx, base + 6)]), PINE, shade=7,
               light=4)
        if winter():
            snow_cap(ctx, [(cx - half * 0.55, base - 22 * scale), (cx, top + 2), (cx + half * 0.55,
                                                                                base - 22 * scale)],
                     variant * 5 + k)
        del tip
    return s


PLASTER = (c.rgb("#f3e2bc"), c.rgb("#d2b98a"), c.rgb("#fff4da"))
TIMBER = (c.rgb("#6e4424"), c.rgb("#4d2f17"), c.rgb("#8a5a30"))
BRICK = (c.rgb("#b8543c"), c.rgb("#8a3a2a"), c.rgb("#dc7a5a"))
ROOF_BROWN = (c.rgb("#8a5a3a"), c.rgb("#64402a"), c.rgb("#b07a52"))


def piece_house(variant, rnd):
    """A cottage seen from the front and its right: a lit gable end with its
    timber frame, door and window, a side wall in shade, the roof's right
    slope in shingle rows, a brick chimney and a stone footing; in winter a
    log cabin under a thick roof of snow with lit windows."""
    w, h = 184, 172
    s, ctx = c.surface(w, h)
    cold = winter()
    base = h - 6
    wall = c.WOOD if cold else PLASTER
    side = (wall[1], TIMBER[1] if cold else c.rgb("#b89a6a"), wall[0])
    roof = c.ROOF_RED if variant % 2 == 0 else ROOF_BROWN
    # Corners: the gable end from x 18 to 104, the side wall back to 166.
    fl, fr, eave_y, apex = 18, 104, 100, (61, 44)
    back_dy = -12
    # The side wall in shade, with its window.
    c.toon(ctx, c.poly([(fr, base), (fr, eave_y), (166, eave_y + back_dy), (166, base + back_dy)]), side, shade=5,
           light=2)
    side_glass = ((c.rgb("#ffd85a"), c.rgb("#e0a830"), c.rgb("#fff2b0")) if cold else
                  (c.rgb("#4a78b8"), c.rgb("#2b5aa6"), c.rgb("#8fbef0")))
    c.toon(ctx, c.poly([(124, 118), (146, 114), (146, 136), (124, 140)]), side_glass, ink=2.2, shade=2, light=1)
    c.line(ctx, [(135, 116), (135, 138)], TIMBER[0], 2.0)
    # The gable end, lit.
    gable = [(fl, base), (fl, eave_y), apex, (fr, eave_y), (fr, base)]
    c.toon(ctx, c.poly(gable), wall, shade=8, light=5)
    if cold:
        for y in range(eave_y + 8, base - 4, 11):
            c.line(ctx, [(fl + 2, y), (fr - 2, y)], c.WOOD[1], 2.0)
            for x in (fl + 3, fr - 3):
                c.flat(ctx, c.ellipse(x, y - 5, 3, 4.5), c.rgb("#d9a66e"), ink=1.2)
    else:
        # Plaster grain, then the timber frame: posts, a rail and braces.
        for _ in range(14):
            px, py = rnd.uniform(fl + 6, fr - 6), rnd.uniform(eave_y + 6, base - 8)
            c.flat(ctx, c.ellipse(px, py, 2.2, 1.2), PLASTER[1][:3] + (0.6,))
        for a, b in (((fl + 2, eave_y), (fl + 2, base)), ((fr - 2, eave_y), (fr - 2, base)),
                     ((fl, eave_y + 2), (fr, eave_y + 2)), ((fl, 128), (fr, 128)),
                     ((fl + 4, 128), (fl + 20, eave_y + 4)), ((fr - 4, 128), (fr - 20, eave_y + 4)),
                     ((apex[0], apex[1] + 6), (apex[0], eave_y))):
            c.line(ctx, [a, b], TIMBER[0], 4.0)
    # Stone footing along both walls.
    c.toon(ctx, c.poly([(fl - 2, base + 2), (fl - 2, base - 8), (fr, base - 8), (166, base - 8 + back_dy),
                        (166, base + 2 + back_dy), (fr, base + 2)]), c.STONE, ink=2.2, shade=3, light=1.5)
    for x in (30, 52, 76, 96, 122, 146):
        c.line(ctx, [(x, base - 7 + (back_dy if x > fr else 0) * (x - fr) / 62), (x, base + 1)], c.STONE[1], 1.4)
    # The door: planks, a lit frame, an iron ring; the window with its cross
    # and a box of flowers.
    c.toon(ctx, c.rounded(68, 126, 26, base - 126 - 6, 10), (c.rgb("#7a4a25"), c.rgb("#5a3418"), c.rgb("#a5693a")),
           ink=2.4, shade=3, light=1.5)
    for x in (76, 84):
        c.line(ctx, [(x, 130), (x, base - 8)], c.rgb("#5a3418"), 1.4)
    c.flat(ctx, c.ellipse(88, 146, 2, 2), c.GOLD[1], ink=1.0)
    glass = (c.rgb("#ffd85a"), c.rgb("#e0a830"), c.rgb("#fff2b0")) if cold else c.ROOF_BLUE
    c.toon(ctx, c.rounded(30, 134, 24, 20, 3), glass, ink=2.4, shade=2, light=1.5)
    c.line(ctx, [(42, 135), (42, 153)], TIMBER[0], 2.0)
    c.line(ctx, [(31, 144), (53, 144)], TIMBER[0], 2.0)
    if not cold:
        c.toon(ctx, c.rounded(27, 154, 30, 7, 2), c.WOOD, ink=1.8, shade=1.5, light=1)
        for k, colour in enumerate((c.ROOF_RED, c.GOLD, c.GEM, c.ROOF_RED)):
            c.flat(ctx, c.ellipse(31 + k * 7, 153, 2.6, 2.6), colour[0], ink=1.0)
    # The roof's right slope, shingle rows along its eave; the gable's
    # barge boards over its edges.
    ridge_end = (136, apex[1] + back_dy - 2)
    eave_front, eave_back = (fr + 6, eave_y + 4), (176, eave_y + back_dy + 2)
    slope = [apex, ridge_end, eave_back, eave_front]
    c.toon(ctx, c.poly(slope), roof, shade=10, light=5)
    for k in range(1, 5):
        t = k / 5
        a = (apex[0] + (eave_front[0] - apex[0]) * t, apex[1] + (eave_front[1] - apex[1]) * t)
        b = (ridge_end[0] + (eave_back[0] - ridge_end[0]) * t, ridge_end[1] + (eave_back[1] - ridge_end[1]) * t)
        c.line(ctx, [a, b], roof[1], 2.0)
        for j in range(1, 6):
            u = (j + (0.5 if k % 2 else 0)) / 6.5
            x, y = a[0] + (b[0] - a[0]) * u, a[1] + (b[1] - a[1]) * u
            c.line(ctx, [(x, y), (x - 3, y + 8)], roof[1][:3] + (0.7,), 1.4)
    c.toon(ctx, c.poly([(apex[0] - 2, apex[1] - 4), (apex[0] + 3, apex[1] + 2), (eave_front[0] + 2, eave_front[1] + 2),
                        (eave_front[0] - 4, eave_front[1] + 4)]), roof, ink=2.2, shade=1.5, light=1)
    c.toon(ctx, c.poly([(apex[0] + 2, apex[1] - 4), (apex[0] - 3, apex[1] + 2), (fl - 8, eave_y + 4),
                        (fl - 12, eave_y)]), roof, ink=2.2, shade=1.5, light=1)
    # The chimney on the slope: bricks, a lit left face and a cap.
    cx0, cy0 = 118, 36
    c.toon(ctx, c.poly([(cx0, cy0 + 26), (cx0, cy0), (cx0 + 14, cy0 - 2), (cx0 + 14, cy0 + 22)]), BRICK, ink=2.2,
           shade=2, light=2)
    c.toon(ctx, c.poly([(cx0 + 14, cy0 + 22), (cx0 + 14, cy0 - 2), (cx0 + 22, cy0), (cx0 + 22, cy0 + 20)]),
           (BRICK[1], c.rgb("#6a2a1e"), BRICK[0]), ink=2.2, shade=1, light=0.5)
    for k in range(1, 4):
        y = cy0 + k * 6
        c.line(ctx, [(cx0 + 1, y), (cx0 + 13, y - 1)], BRICK[1], 1.2)
        c.line(ctx, [(cx0 + 6 + (k % 2) * 4, y - 6), (cx0 + 6 + (k % 2) * 4, y)], BRICK[1], 1.0)
    c.toon(ctx, c.poly([(cx0 - 3, cy0 + 1), (cx0 - 3, cy0 - 5), (cx0 + 24, cy0 - 5), (cx0 + 24, cy0 + 1)]),
           c.STONE, ink=2.0, shade=1.5, light=1)
    c.flat(ctx, c.ellipse(cx0 + 10, cy0 - 5, 8, 2.5), c.rgb("#2b1d14"))
    if cold:
        snow_cap(ctx, [apex, ridge_end, (ridge_end[0] + 14, ridge_end[1] + 8), (apex[0] + 12, apex[1] + 10)],
                 variant + 51)
        snow_cap(ctx, [(fl - 12, eave_y - 2), (apex[0], apex[1] - 4), (eave_front[0] + 2, eave_front[1])],
                 variant + 53)
        c.toon(ctx, c.ellipse(cx0 + 10, cy0 - 6, 14, 5), SNOW, ink=2, shade=1, light=1)
    return s


def piece_snowman(variant, rnd):
    w, h = 60, 80
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.ellipse(30, 58, 22, 19), SNOW, shade=5, light=3)
    c.toon(ctx, c.ellipse(30, 28, 15, 14), SNOW, shade=4, light=2)
    c.toon(ctx, c.poly([(30, 28), (44, 31), (30, 33)]), (c.rgb("#f08a2a"), c.rgb("#c4661a"), c.rgb("#ffb060")),
           ink=1.5, shade=1, light=0.5)
    for ex in (25, 34):
        c.flat(ctx, c.ellipse(ex, 23, 2, 2), c.INK)
    c.toon(ctx, c.rounded(14, 38, 32, 7, 3), c.CLOTH_RED, ink=2, shade=1.5, light=1)
    c.toon(ctx, c.rounded(18, 6, 24, 8, 2), (c.rgb("#3a3a48"), c.rgb("#26262f"), c.rgb("#5a5a6c")), ink=2)
    return s


def piece_crystal(variant, rnd):
    """A cluster of ice crystals standing out of the snow."""
    w, h = 64, 80
    s, ctx = c.surface(w, h)
    shards = [(32, 76, 10, 62, 0.0), (18, 76, 7, 40, -0.35), (46, 76, 8, 46, 0.3)]
    for k, (x, y, half, tall, lean) in enumerate(shards[::-1]):
        tip = (x + lean * tall, y - tall)
        c.toon(ctx, c.poly([(x - half, y), (x - half * 0.8 + lean * tall * 0.7, y - tall * 0.75), tip,
                            (x + half * 0.8 + lean * tall * 0.7, y - tall * 0.75), (x + half, y)]), c.ICE,
               ink=2.5, shade=3, light=2)
    c.toon(ctx, c.ellipse(32, 76, 26, 5), SNOW, ink=2, shade=1, light=1)
    return s


def piece_haystack(variant, rnd):
    """A round stack of hay: a dome lit from the top left, straw laid in
    curved strokes of shade and light, a rope round its waist and loose
    straw at its foot."""
    w, h = 90, 80
    s, ctx = c.surface(w, h)
    base = h - 6

    def dome(ctx):
        ctx.move_to(8, base)
        ctx.curve_to(4, base - 30, 22, 10, 45, 8)
        ctx.curve_to(68, 10, 86, base - 30, 82, base)
        ctx.curve_to(62, base + 5, 28, base + 5, 8, base)
        ctx.close_path()
    c.toon(ctx, dome, WHEAT, shade=12, light=6)
    ctx.save()
    ctx.new_path()
    dome(ctx)
    ctx.clip()
    for k in range(16):
        x = 12 + k * 4.4 + rnd.uniform(-1.5, 1.5)
        bend = (x - 45) * 0.35
        colour = WHEAT[1] if k % 3 else WHEAT[2]
        for y0 in (base - 4 - rnd.uniform(0, 6), base - 30 - rnd.uniform(0, 8)):
            c.line(ctx, [(x, y0), (x + bend * 0.3, y0 - 12), (x + bend * 0.6, y0 - 22)], colour, 1.5)
    ctx.restore()
    c.line(ctx, [(12, 48), (30, 52), (60, 52), (78, 48)], c.WOOD[1], 3.0)
    c.line(ctx, [(12, 47), (30, 51), (60, 51), (78, 47)], c.WOOD[2][:3] + (0.7,), 1.2)
    for k in range(6):
        x = 10 + k * 14 + rnd.uniform(-3, 3)
        c.line(ctx, [(x, base + 2), (x + rnd.uniform(-8, 8), base - 1)], WHEAT[1], 1.6)
    if winter():
        snow_cap(ctx, [(16, 30), (30, 14), (45, 10), (60, 14), (74, 30)], variant + 61)
    return s


def piece_logs(variant, rnd):
    """Firewood stacked by a fence: three logs seen end-on."""
    w, h = 80, 56
    s, ctx = c.surface(w, h)
    ends = (c.rgb("#e6b979"), c.rgb("#c99a5c"), c.rgb("#f6d9a6"))
    for x, y in ((22, 40), (50, 40), (36, 20)):
        c.toon(ctx, c.rounded(x - 14, y - 12, 40, 24, 12), c.WOOD, ink=2.5, shade=3, light=2)
        c.toon(ctx, c.ellipse(x - 2, y, 12, 12), ends, ink=2.5, shade=2, light=1)
        c.line(ctx, [(x - 6, y), (x - 2, y - 4), (x + 2, y)], c.WOOD[1], 1.4)
    if winter():
        snow_cap(ctx, [(20, 10), (36, 6), (56, 10)], variant + 71)
    return s


HOLES = {"cave": [CAVE_INSIDE]}
# Pieces that variant 1 turns to face left (a cave whose road leaves on
# its left).
MIRRORED = {"cave"}


def holes_of(kind, width, mirrored):
    holes = HOLES.get(kind, [])
    if mirrored:
        holes = [[(width - x, y) for x, y in hole] for hole in holes]
    return holes
PIECES = {"tree": piece_tree, "bush": piece_bush, "rock": piece_rock, "stump": piece_stump,
          "fence": piece_fence, "cave": piece_cave, "gate": piece_gate, "pine": piece_pine, "house": piece_house,
          "snowman": piece_snowman, "crystal": piece_crystal, "haystack": piece_haystack, "logs": piece_logs}
# Where the piece's foot is inside its picture, as fractions of its size.
FOOT = {"cave": (0.62, 0.99), "gate": (0.5, 0.98), "house": (0.5, 0.97)}


def paint_overlay_leaves():
    """Branches leaning into the top corners of the wide screen, drawn over
    everything; kept clear of the 1024 x 768 play area's middle."""
    w, h = 230, 150
    s, ctx = c.surface(w, h)
    parts = [c.blob(30, 20, 60, 10, 91), c.blob(100, 10, 46, 9, 92), c.blob(20, 90, 40, 9, 93),
             c.blob(150, 0, 34, 8, 94)]
    c.toon(ctx, c.combine(*parts), PINE if winter() else c.LEAF, shade=12, light=6)
    if winter():
        c.toon(ctx, c.combine(c.blob(40, 8, 40, 9, 95, 0.1), c.blob(110, 2, 30, 8, 96, 0.1)), SNOW, shade=5,
               light=3)
    return s


# Hardcore's light: a grim dusk with a dark rim round the view. Colours lose
# a third of their saturation, then each channel is scaled (a warm red
# cast); the vignette darkens the ground's edges.
DUSK_GREY = 0.35
DUSK_SCALE = (0.92, 0.78, 0.78)
DUSK_RIM = 0.38


def at_dusk(image, vignette=False):
    """The picture in hardcore's light (its alpha kept)."""
    rgba = np.asarray(image.convert("RGBA")).astype(np.float32)
    grey = rgba[..., 0] * 0.3 + rgba[..., 1] * 0.59 + rgba[..., 2] * 0.11
    for k in range(3):
        rgba[..., k] = (rgba[..., k] * (1 - DUSK_GREY) + grey * DUSK_GREY) * DUSK_SCALE[k]
    if vignette:
        h, w = rgba.shape[:2]
        y, x = np.mgrid[0:h, 0:w]
        r = np.hypot((x - w / 2) / (w / 2), (y - h / 2) / (h / 2)) / math.sqrt(2)
        dark = 1 - DUSK_RIM * np.clip((r - 0.45) / 0.55, 0, 1) ** 1.5
        rgba[..., :3] *= dark[..., None]
    out = Image.fromarray(np.clip(np.round(rgba), 0, 255).astype(np.uint8), "RGBA")
    return out.convert(image.mode) if image.mode != "RGBA" else out


def paint(level, road, out, folder, dusk=False):
    global THEME
    THEME = THEMES[getattr(level, "THEME", "meadow")]
    rnd = random.Random(level.SCENERY)
    pieces = []
    for index, (kind, x, y, variant) in enumerate(level.DECOR):
        if kind in GROUND_FEATURES:
            continue
        image = c.to_image(PIECES[kind](variant, random.Random("%s/%d" % (level.SCENERY, index))))
        fx, fy = FOOT.get(kind, (0.5, 1.0))
        mirrored = kind in MIRRORED and variant == 1
        if mirrored:
            image = ImageOps.mirror(image)
            fx = 1.0 - fx
        pieces.append((kind, int(round(x - image.width * fx)), int(round(y - image.height * fy)), image, mirrored))

    layers = layerfolder.LayerFolder()
    ground = paint_ground(level, road, rnd, [(kind, left, top, image.width, mirrored)
                                             for kind, left, top, image, mirrored in pieces])
    light = (lambda image, vignette=False: at_dusk(image, vignette)) if dusk else (lambda image, vignette=False: image)
    layers.add("ground", VIEW_X, 0, light(c.to_image(ground).convert("RGB"), True), ind=GROUND_IND)
    counts = {}
    for index, (kind, left, top, image, _) in enumerate(pieces):
        counts[kind] = counts.get(kind, 0) + 1
        layers.add("$%s_%02d" % (kind, counts[kind]), left, top, light(image), ind=PIECE_IND + index)

    leaves = light(c.to_image(paint_overlay_leaves()))
    layers.add("^leaves_left", VIEW_X - 20, -20, leaves, ind=OVERLAY_IND)
    layers.add("^leaves_right", VIEW_X + VIEW_W - leaves.width + 20, -20, ImageOps.mirror(leaves),
               ind=OVERLAY_IND + 1)

    for k, (x, y) in enumerate(level.FX):
        layers.add("fx/%d" % (k + 1), x, y, marker_image(), ind=0)
    layers.write(out, folder)


def marker_image():
    s, ctx = c.surface(8, 8)
    c.flat(ctx, c.ellipse(4, 4, 3, 3), c.rgb("#ff66cc", 0.8))
    return c.to_image(s)
