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
from PIL import ImageOps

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


def paint_ground(level, road, rnd, placements):
    s, ctx = c.surface(VIEW_W, VIEW_H)
    base, dark, bright = c.GRASS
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
        colour = c.GRASS_DARK if rnd.random() < 0.7 else bright
        for dx in (-3, 0, 3):
            c.line(ctx, [(x + dx * 0.6, y), (x + dx, y - rnd.uniform(4, 8))], colour, 1.6)

    # The dark insides behind cut-out openings of the pieces; the road runs
    # into them under a shadow that keeps it earth-coloured.
    for kind, left, top in placements:
        for hole in HOLES.get(kind, []):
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

    stroke(ROAD_WIDTH + 2 * ROAD_BANK + 6, c.rgb("#3f7f2e", 0.55), dy=3)   # grass shadow of the bank
    stroke(ROAD_WIDTH + 2 * ROAD_BANK, c.EARTH_EDGE)
    stroke(ROAD_WIDTH + 4, c.EARTH[1], dy=2)
    stroke(ROAD_WIDTH - 6, c.EARTH[0], dy=-1)
    stroke(ROAD_WIDTH - 30, c.EARTH[2][:3] + (0.55,), dy=-3)
    for kind, left, top in placements:
        for hole in HOLES.get(kind, []):
            c.flat(ctx, c.poly([to_view(left + x, top + y) for x, y in hole]), (0.16, 0.08, 0.04, 0.32))
    for side in (-17, 17):
        for line in offset_lines(road, side):
            pts = [to_view(*p) for p in line]
            c.line(ctx, pts, c.EARTH[1][:3] + (0.55,), 3.0)
    for line in road.polylines(step=9.0):
        for x, y in line:
            if rnd.random() < 0.5:
                continue
            ox, oy = rnd.uniform(-36, 36), rnd.uniform(-30, 30)
            r = rnd.uniform(1.5, 3.5)
            vx, vy = to_view(x + ox, y + oy)
            c.flat(ctx, c.ellipse(vx, vy, r * 1.3, r), c.EARTH[1])
            c.flat(ctx, c.ellipse(vx - 0.6, vy - 0.8, r * 0.7, r * 0.5), c.EARTH[2])

    # Flowers on the grass, kept off the road.
    for _ in range(160):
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
            c.shadow(ctx, vx + size[0] * 0.25, vy - 2, size[0], size[1])
    return s


PIECE_SHADOW = {"tree": (42, 14), "bush": (30, 10), "rock": (26, 9), "stump": (18, 6), "fence": (40, 8),
                "cave": (120, 30), "gate": (90, 24)}


def piece_tree(variant, rnd):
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
    if variant % 2 == 0:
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
    return s


def piece_stump(variant, rnd):
    w, h = 50, 40
    s, ctx = c.surface(w, h)
    c.toon(ctx, c.poly([(10, 36), (12, 14), (38, 14), (40, 36)]), c.WOOD, shade=5, light=3)
    c.toon(ctx, c.ellipse(25, 14, 13, 5), (c.rgb("#e6b979"), c.rgb("#c99a5c"), c.rgb("#f6d9a6")), ink=2.5,
           shade=2, light=1)
    c.line(ctx, [(21, 14), (25, 12), (29, 14)], c.WOOD[1], 1.4)
    return s


def piece_fence(variant, rnd):
    w, h = 110, 52
    s, ctx = c.surface(w, h)
    for y in (22, 34):
        c.toon(ctx, c.rounded(6, y, 98, 7, 3), c.WOOD, ink=2.5, shade=2.5, light=1.5)
    for x in (12, 52, 92):
        c.toon(ctx, c.poly([(x, 48), (x, 12), (x + 4, 6), (x + 8, 12), (x + 8, 48)]), c.WOOD, ink=2.5, shade=3,
               light=1.5)
    return s


CAVE_MOUTH = [(150, 200), (154, 150), (176, 118), (210, 110), (238, 128), (250, 164), (252, 200)]
CAVE_INSIDE = [(160, 200), (164, 156), (182, 128), (210, 121), (232, 136), (242, 166), (244, 200)]


def piece_cave(variant, rnd):
    """A rock mound with a dark mouth on its right, where the road starts."""
    w, h = 260, 200
    s, ctx = c.surface(w, h)
    outline = [(8, 196), (14, 120), (40, 64), (86, 30), (140, 22), (196, 44), (236, 96), (252, 160), (254, 196)]
    c.toon(ctx, c.poly(outline), c.STONE, shade=22, light=10)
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
    return s


HOLES = {"cave": [CAVE_INSIDE]}
PIECES = {"tree": piece_tree, "bush": piece_bush, "rock": piece_rock, "stump": piece_stump,
          "fence": piece_fence, "cave": piece_cave, "gate": piece_gate}
# Where the piece's foot is inside its picture, as fractions of its size.
FOOT = {"cave": (0.62, 0.99), "gate": (0.5, 0.98)}


def paint_overlay_leaves():
    """Branches leaning into the top corners of the wide screen, drawn over
    everything; kept clear of the 1024 x 768 play area's middle."""
    w, h = 230, 150
    s, ctx = c.surface(w, h)
    parts = [c.blob(30, 20, 60, 10, 91), c.blob(100, 10, 46, 9, 92), c.blob(20, 90, 40, 9, 93),
             c.blob(150, 0, 34, 8, 94)]
    c.toon(ctx, c.combine(*parts), c.LEAF, shade=12, light=6)
    return s


def paint(level, road, out, folder):
    rnd = random.Random(level.SCENERY)
    pieces = []
    for index, (kind, x, y, variant) in enumerate(level.DECOR):
        image = c.to_image(PIECES[kind](variant, random.Random("%s/%d" % (level.SCENERY, index))))
        fx, fy = FOOT.get(kind, (0.5, 1.0))
        pieces.append((kind, int(round(x - image.width * fx)), int(round(y - image.height * fy)), image))

    layers = layerfolder.LayerFolder()
    ground = paint_ground(level, road, rnd, [(kind, left, top) for kind, left, top, _ in pieces])
    layers.add("ground", VIEW_X, 0, c.to_image(ground).convert("RGB"), ind=GROUND_IND)
    counts = {}
    for index, (kind, left, top, image) in enumerate(pieces):
        counts[kind] = counts.get(kind, 0) + 1
        layers.add("$%s_%02d" % (kind, counts[kind]), left, top, image, ind=PIECE_IND + index)

    leaves = c.to_image(paint_overlay_leaves())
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
