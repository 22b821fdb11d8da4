#!/usr/bin/env python3
"""Writes the game's particle effects: "td/fx/fx2.ptc" in our effects format
(docs/particle-effects.md) and its atlas "td/fx/fx_atlas.png".

The atlas is a grid of 64-pixel cells drawn here: white shapes that the
effects colour through their colour keys (glow, spark, ring, streak, dot,
bubble, smoke puffs, the butterfly's wing beats, the rune ring), and a few
small cartoon sprites with their own colours and the dark outline of the
art direction (heart, hammer, star, wood chips). Drawing happens at four
times the size and is scaled down, so edges are smooth; nothing depends on
the time or on randomness that is not seeded."""
import math
import sys
from xml.sax.saxutils import quoteattr

import numpy as np
from PIL import Image, ImageDraw, ImageFilter

import contentlib

FX_FILE = "td/fx/fx2.ptc"
ATLAS_FILE = "fx_atlas.png"
CELL = 64
GRID = 8
ATLAS = CELL * GRID
SUPER = 4  # drawing scale before the cells are scaled down

# Colours of the art direction (docs/art-direction.md).
INK = (43, 29, 20)  # the outline of every coloured sprite
GOLD, GOLD_LIGHT = (255, 201, 58), (255, 240, 160)
WOOD, WOOD_LIGHT, WOOD_SHADE = (165, 105, 58), (207, 146, 89), (122, 74, 37)
RED, RED_LIGHT = (220, 74, 60), (243, 128, 106)
# The spell marker and the button glow are started without a loop mode and
# kept for a whole level: their emission interval outlasts any level (ms).
MARKER_DURATION = 3600000


# --- the atlas ---------------------------------------------------------------

def radial(size, fn):
    """A white cell whose alpha is fn(r), r the distance from the centre in
    cell radii (0 at the centre, 1 at the edge's middle)."""
    c = (size - 1) / 2
    y, x = np.mgrid[0:size, 0:size]
    r = np.hypot(x - c, y - c) / (size / 2)
    alpha = np.clip(fn(r), 0, 1)
    out = np.zeros((size, size, 4), dtype=np.uint8)
    out[..., :3] = 255
    out[..., 3] = np.round(alpha * 255)
    return Image.fromarray(out, "RGBA")


def glow():
    return radial(CELL, lambda r: (1 - np.clip(r, 0, 1)) ** 2)


def dot():
    return radial(CELL, lambda r: np.clip((0.55 - r) / 0.12, 0, 1))


def ring():
    return radial(CELL, lambda r: np.exp(-((r - 0.72) / 0.1) ** 2))


def bubble():
    def alpha(r):
        rim = np.exp(-((r - 0.78) / 0.07) ** 2)
        inside = np.where(r < 0.78, 0.18, 0)
        return rim + inside
    base = radial(CELL, alpha)
    # A highlight at the top left, where the light comes from.
    spot = radial(CELL, lambda r: np.clip((0.16 - r) / 0.06, 0, 1))
    shifted = Image.new("RGBA", (CELL, CELL), (255, 255, 255, 0))
    shifted.paste(spot, (-14, -14), spot)
    return Image.alpha_composite(base, shifted)


def streak():
    c = (CELL - 1) / 2
    y, x = np.mgrid[0:CELL, 0:CELL]
    alpha = np.exp(-((x - c) / (CELL * 0.32)) ** 2 - ((y - c) / (CELL * 0.07)) ** 2)
    out = np.zeros((CELL, CELL, 4), dtype=np.uint8)
    out[..., :3] = 255
    out[..., 3] = np.round(np.clip(alpha, 0, 1) * 255)
    return Image.fromarray(out, "RGBA")


def spark():
    """A four-pointed twinkle over a small glow."""
    c = (CELL - 1) / 2
    y, x = np.mgrid[0:CELL, 0:CELL]
    dx, dy = np.abs(x - c) / (CELL / 2), np.abs(y - c) / (CELL / 2)
    arms = np.maximum(np.clip(1 - dx, 0, 1) * np.exp(-(dy / 0.07) ** 2),
                      np.clip(1 - dy, 0, 1) * np.exp(-(dx / 0.07) ** 2))
    core = np.clip(1 - np.hypot(dx, dy) / 0.45, 0, 1) ** 2
    out = np.zeros((CELL, CELL, 4), dtype=np.uint8)
    out[..., :3] = 255
    out[..., 3] = np.round(np.clip(arms + core, 0, 1) * 255)
    return Image.fromarray(out, "RGBA")


def big_canvas(background=(255, 255, 255, 0)):
    size = CELL * SUPER
    return Image.new("RGBA", (size, size), background), size


def shrink(image):
    return image.resize((CELL, CELL), Image.LANCZOS)


def smoke(variant):
    """A puff of cloud: overlapping round lobes, lit from the top left."""
    image, size = big_canvas()
    lobes = [
        [(0.5, 0.55, 0.3), (0.33, 0.5, 0.2), (0.66, 0.45, 0.22), (0.48, 0.35, 0.2)],
        [(0.5, 0.5, 0.28), (0.3, 0.58, 0.18), (0.7, 0.58, 0.2), (0.55, 0.32, 0.18)],
        [(0.45, 0.52, 0.3), (0.68, 0.5, 0.2), (0.4, 0.3, 0.17), (0.62, 0.68, 0.17)],
        [(0.52, 0.48, 0.32), (0.3, 0.4, 0.17), (0.72, 0.36, 0.16), (0.35, 0.68, 0.17)],
    ][variant]
    shade = Image.new("L", (size, size), 0)
    light = Image.new("L", (size, size), 0)
    d_shade, d_light = ImageDraw.Draw(shade), ImageDraw.Draw(light)
    for cx, cy, r in lobes:
        box = [(cx - r) * size, (cy - r) * size, (cx + r) * size, (cy + r) * size]
        d_shade.ellipse(box, fill=255)
        off = r * 0.25 * size
        d_light.ellipse([box[0] - off, box[1] - off, box[2] - off * 1.6, box[3] - off * 1.6], fill=255)
    shade = shade.filter(ImageFilter.GaussianBlur(size * 0.03))
    light = ImageChopsMin(light, shade).filter(ImageFilter.GaussianBlur(size * 0.04))
    grey = Image.composite(Image.new("L", (size, size), 255), Image.new("L", (size, size), 200), light)
    image = Image.merge("RGBA", (grey, grey, grey, shade))
    return shrink(image)


def ImageChopsMin(a, b):
    from PIL import ImageChops
    return ImageChops.darker(a, b)


def outlined(draw_shapes, width=3.0):
    """A coloured sprite: draw_shapes(draw, size, outline) paints onto a big
    canvas, first the outline pass (outline=True, shapes widened), then the
    fill pass."""
    image, size = big_canvas(INK + (0,))
    draw = ImageDraw.Draw(image)
    draw_shapes(draw, size, True, width * SUPER)
    draw_shapes(draw, size, False, 0)
    return shrink(image)


def heart():
    def shapes(d, s, outline, w):
        def heart_polygon(scale, dx=0.0, dy=0.0):
            pts = []
            for i in range(120):
                t = 2 * math.pi * i / 120
                x = 16 * math.sin(t) ** 3
                y = -(13 * math.cos(t) - 5 * math.cos(2 * t) - 2 * math.cos(3 * t) - math.cos(4 * t))
                pts.append((s / 2 + (x * scale + dx) * s / 40, s / 2 + (y * scale + dy) * s / 40))
            return pts
        if outline:
            d.polygon(heart_polygon(1.0), fill=INK, outline=INK, width=int(w * 2))
        else:
            d.polygon(heart_polygon(0.92), fill=RED)
            d.polygon(heart_polygon(0.55, -3.5, -3.5), fill=RED_LIGHT)
            d.ellipse([s * 0.3, s * 0.3, s * 0.4, s * 0.4], fill=(255, 220, 220))
    return outlined(shapes)


def hammer():
    def shapes(d, s, outline, w):
        grow = w if outline else 0
        colour_handle = INK if outline else WOOD
        colour_head = INK if outline else GOLD
        d.rounded_rectangle([s * 0.44 - grow, s * 0.36 - grow, s * 0.56 + grow, s * 0.9 + grow], radius=s * 0.04,
                            fill=colour_handle)
        d.rounded_rectangle([s * 0.18 - grow, s * 0.12 - grow, s * 0.82 + grow, s * 0.4 + grow], radius=s * 0.06,
                            fill=colour_head)
        if not outline:
            d.rounded_rectangle([s * 0.22, s * 0.15, s * 0.78, s * 0.22], radius=s * 0.03, fill=GOLD_LIGHT)
            d.rectangle([s * 0.46, s * 0.42, s * 0.5, s * 0.86], fill=WOOD_LIGHT)
    return outlined(shapes)


def star5():
    def points(s, r_out, r_in):
        pts = []
        for i in range(10):
            a = -math.pi / 2 + i * math.pi / 5
            r = r_out if i % 2 == 0 else r_in
            pts.append((s / 2 + r * s * math.cos(a), s / 2 + 0.03 * s + r * s * math.sin(a)))
        return pts

    def shapes(d, s, outline, w):
        if outline:
            d.polygon(points(s, 0.46, 0.21), fill=INK, outline=INK, width=int(w * 2))
        else:
            d.polygon(points(s, 0.42, 0.19), fill=GOLD)
            d.polygon(points(s, 0.26, 0.12), fill=GOLD_LIGHT)
    return outlined(shapes)


def chip(variant):
    """A splinter of wood, turned differently in each variant."""
    angle = [15, 70, 125, 160][variant]
    length = [0.42, 0.34, 0.38, 0.3][variant]

    def shapes(d, s, outline, w):
        a = math.radians(angle)
        ux, uy = math.cos(a), math.sin(a)
        px, py = -uy, ux
        half_w = (0.09 + 0.02 * variant) * s + (w if outline else 0)
        half_l = length * s + (w if outline else 0)
        c = s / 2
        pts = [(c - ux * half_l, c - uy * half_l), (c + px * half_w, c + py * half_w),
               (c + ux * half_l, c + uy * half_l), (c - px * half_w * 0.7, c - py * half_w * 0.7)]
        d.polygon(pts, fill=INK if outline else WOOD)
        if not outline:
            d.line([pts[0], pts[2]], fill=WOOD_LIGHT, width=int(s * 0.03))
    return outlined(shapes, width=2.0)


def butterfly(open_amount):
    """Seen from above, head up; open_amount scales the wings' width."""
    def shapes(d, s, outline, w):
        c = s / 2
        grow = w if outline else 0
        # Antennae first, so the head covers their roots.
        for side in (-1, 1):
            d.line([(c, c - 0.2 * s), (c + side * 0.1 * s, c - 0.36 * s)], fill=INK,
                   width=int(0.025 * s + (w if outline else 0)))
        for side in (-1, 1):
            for wx, wy, ww, wh, tone in ((0.2, -0.07, 0.4, 0.36, 255), (0.15, 0.17, 0.28, 0.26, 228)):
                cx = c + side * wx * s * open_amount
                cy = c + wy * s
                hw = ww * s * open_amount / 2 + grow
                hh = wh * s / 2 + grow
                d.ellipse([cx - hw, cy - hh, cx + hw, cy + hh], fill=INK if outline else (tone, tone, tone))
        body_w = 0.028 * s + grow
        d.rounded_rectangle([c - body_w, c - 0.22 * s - grow, c + body_w, c + 0.24 * s + grow], radius=body_w,
                            fill=INK if outline else (70, 48, 34))
    return outlined(shapes, width=2.5)


def flake():
    """A snowflake of six arms with a fork on each, white (the effect tints
    it) with a thin outline of the snow's shade, so that it shows on snow."""
    def shapes(d, s, outline, w):
        c = s / 2
        colour = (150, 178, 214) if outline else (255, 255, 255)
        width = int(0.075 * s + (2 * w if outline else 0))
        r = 0.38 * s
        for k in range(6):
            a = math.radians(90 + k * 60)
            ux, uy = math.cos(a), math.sin(a)
            d.line([(c, c), (c + ux * r, c + uy * r)], fill=colour, width=width)
            fx, fy = c + ux * r * 0.58, c + uy * r * 0.58
            for turn in (-50, 50):
                b = a + math.radians(turn)
                d.line([(fx, fy), (fx + math.cos(b) * r * 0.34, fy + math.sin(b) * r * 0.34)], fill=colour,
                       width=width)
        grow = w if outline else 0
        d.ellipse([c - 0.1 * s - grow, c - 0.1 * s - grow, c + 0.1 * s + grow, c + 0.1 * s + grow], fill=colour)
    return outlined(shapes, width=1.5)


def rune_ring():
    """A broken ring of four arcs with small marks: the portal's swirl."""
    image, size = big_canvas()
    d = ImageDraw.Draw(image)
    m = size * 0.12
    for i in range(4):
        start = i * 90 + 10
        d.arc([m, m, size - m, size - m], start, start + 62, fill=(255, 255, 255, 255), width=int(size * 0.06))
        a = math.radians(start + 76)
        r = (size - 2 * m) / 2
        cx, cy = size / 2 + r * math.cos(a), size / 2 + r * math.sin(a)
        d.ellipse([cx - size * 0.035, cy - size * 0.035, cx + size * 0.035, cy + size * 0.035],
                  fill=(255, 255, 255, 255))
    image = image.filter(ImageFilter.GaussianBlur(size * 0.008))
    return shrink(image)


def flame_tongue():
    """A tongue of flame, white (the effect colours it): a round foot and a
    tip licking up, soft at its edges, so that additive or alpha-blended
    tongues of different sizes read as one fire."""
    image, size = big_canvas()
    d = ImageDraw.Draw(image)
    pts = []
    for i in range(160):
        t = 2 * math.pi * i / 160
        x = math.sin(t) * abs(math.sin(t / 2)) ** 1.6
        y = math.cos(t)
        pts.append((size * (0.5 + 0.34 * x), size * (0.52 - 0.44 * y)))
    d.polygon(pts, fill=(255, 255, 255, 255))
    return shrink(image.filter(ImageFilter.GaussianBlur(size * 0.025)))


# Cell of each picture: (column, row).
CELLS = {
    "glow": (0, 0), "spark": (1, 0), "ring": (2, 0), "streak": (3, 0), "dot": (4, 0), "bubble": (5, 0),
    "heart": (6, 0), "hammer": (7, 0),
    "smoke": (0, 1),      # four frames: columns 0 to 3
    "chip": (4, 1),       # four frames: columns 4 to 7
    "butterfly": (0, 2),  # four wing beats: columns 0 to 3
    "star": (4, 2), "rune": (5, 2), "flake": (6, 2), "flame": (7, 2),
}


def build_atlas():
    atlas = Image.new("RGBA", (ATLAS, ATLAS), (255, 255, 255, 0))
    pictures = {
        (0, 0): glow(), (1, 0): spark(), (2, 0): ring(), (3, 0): streak(), (4, 0): dot(), (5, 0): bubble(),
        (6, 0): heart(), (7, 0): hammer(), (4, 2): star5(), (5, 2): rune_ring(), (6, 2): flake(),
        (7, 2): flame_tongue(),
    }
    for i in range(4):
        pictures[(i, 1)] = smoke(i)
        pictures[(4 + i, 1)] = chip(i)
    for i, amount in enumerate((1.0, 0.72, 0.38, 0.72)):
        pictures[(i, 2)] = butterfly(amount)
    for (col, row), picture in sorted(pictures.items()):
        atlas.paste(picture, (col * CELL, row * CELL))
    return atlas


def frame(name):
    col, row = CELLS[name]
    return "%d,%d,%d,%d" % (col * CELL, row * CELL, CELL, CELL)


# --- the effects -------------------------------------------------------------

def particles(picture, keys, **attributes):
    """A particles element: attributes in the order given, then its keys
    (("size", at, value), ("color", at, "r,g,b,a"), ("speedScale", ...),
    ("burst", {...}))."""
    attrs = {"atlas": "0", "frame": frame(picture)}
    attrs.update({k: str(v) for k, v in attributes.items()})
    head = " ".join("%s=%s" % (k, quoteattr(v)) for k, v in attrs.items())
    lines = ["      <particles %s>" % head]
    for key in keys:
        if key[0] == "burst":
            lines.append("        <burst %s/>" % " ".join("%s=\"%s\"" % kv for kv in key[1].items()))
        else:
            lines.append('        <%s at="%s" value="%s"/>' % key)
    lines.append("      </particles>")
    return "\n".join(lines)


def emitter(name, comment, types, **attributes):
    head = " ".join(["name=%s" % quoteattr(name)] + ["%s=\"%s\"" % kv for kv in attributes.items()])
    return "    <!-- %s -->\n    <emitter %s>\n%s\n    </emitter>" % (comment, head, "\n".join(types))


def fade(rgb, peak=255, rise=0.1, hold=0.7):
    r, g, b = rgb
    return [("color", "0", "%d,%d,%d,0" % rgb), ("color", str(rise), "%d,%d,%d,%d" % (r, g, b, peak)),
            ("color", str(hold), "%d,%d,%d,%d" % (r, g, b, peak)), ("color", "1", "%d,%d,%d,0" % rgb)]


def towers_folder():
    build = emitter("build", "A tower lands: a ring of dust, flying wood chips and a few sparkles.", [
        particles("smoke", [("size", "0", "22"), ("size", "1", "52"),
                            ("color", "0", "236,218,176,220"), ("color", "0.5", "226,204,160,150"),
                            ("color", "1", "214,192,150,0")],
                  burst=14, life=750, lifeVariation=150, speed=70, speedVariation=25, direction=0,
                  shape="rectangle", shapeWidth=70, shapeHeight=22, radial=1, drag=3,
                  frames=4, randomFrame=1, angleVariation=180, spin=0, spinVariation=60, sizeVariation=0.25),
        particles("chip", [("size", "0", "17"), ("color", "0", "255,255,255,255"),
                           ("color", "0.75", "255,255,255,255"), ("color", "1", "255,255,255,0")],
                  burst=8, life=650, lifeVariation=100, speed=170, speedVariation=50, direction=270, spread=130,
                  acceleration=700, frames=4, randomFrame=1, angleVariation=180, spinVariation=540,
                  sizeVariation=0.3),
        particles("spark", [("size", "0", "16"), ("size", "1", "4"),
                            ("color", "0", "255,246,190,255"), ("color", "1", "255,200,80,0")],
                  intense=1, burst=6, life=500, lifeVariation=120, speed=50, speedVariation=20, direction=270,
                  spread=120, shape="rectangle", shapeWidth=60, shapeHeight=30, spinVariation=180),
    ], duration=100, loop=0)

    upgrade = emitter("upgrade", "A level gained: a flash, a widening golden ring and rising stars.", [
        particles("glow", [("size", "0", "50"), ("size", "1", "110"),
                           ("color", "0", "255,240,170,190"), ("color", "1", "255,220,120,0")],
                  intense=1, burst=1, life=500),
        particles("ring", [("size", "0", "24"), ("size", "1", "130"),
                           ("color", "0", "255,236,140,230"), ("color", "1", "255,190,60,0")],
                  intense=1, burst=1, life=450),
        particles("star", [("size", "0", "8"), ("size", "0.3", "20"), ("size", "1", "10"),
                           ("color", "0", "255,255,255,255"), ("color", "0.7", "255,255,255,255"),
                           ("color", "1", "255,255,255,0")],
                  rate=22, burst=6, life=950, lifeVariation=150, speed=80, speedVariation=25, direction=270,
                  spread=30, drag=1.2, shape="rectangle", shapeWidth=56, shapeHeight=16,
                  angleVariation=30, spinVariation=120, sizeVariation=0.25),
        particles("spark", [("size", "0", "14"), ("size", "1", "3"),
                            ("color", "0", "255,250,210,255"), ("color", "1", "255,210,90,0")],
                  intense=1, rate=30, life=600, lifeVariation=150, speed=60, speedVariation=20, direction=270,
                  spread=50, shape="rectangle", shapeWidth=60, shapeHeight=30),
    ], duration=600, loop=0)

    hammer = emitter("hammer", "A boosted tower: a golden hammer nodding above it in golden motes.", [
        particles("hammer", [("size", "0", "36"),
                             ("color", "0", "255,255,255,0"), ("color", "0.12", "255,255,255,255"),
                             ("color", "0.88", "255,255,255,255"), ("color", "1", "255,255,255,0")],
                  rate=1, life=1000, speed=28, direction=270, acceleration=56,
                  angle=-12, spin=24),
        particles("glow", [("size", "0", "8"), ("size", "1", "2"),
                           ("color", "0", "255,230,120,230"), ("color", "1", "255,190,60,0")],
                  intense=1, rate=10, life=800, lifeVariation=200, speed=30, speedVariation=10, direction=270,
                  spread=40, shape="ring", shapeRadius=26, shapeInnerRadius=16),
    ], duration=1000, loop=1, warmup=1000)

    beam = emitter("t_line", "One piece of a teleport beam: a crackling knot of violet light.", [
        particles("glow", [("size", "0", "26"), ("size", "1", "14"),
                           ("color", "0", "150,70,240,200"), ("color", "1", "90,40,200,0")],
                  rate=24, life=300, lifeVariation=60, shape="circle", shapeRadius=8),
        particles("glow", [("size", "0", "12"), ("size", "1", "6"),
                           ("color", "0", "255,230,255,230"), ("color", "1", "200,160,255,0")],
                  intense=1, rate=20, life=220, lifeVariation=50, shape="circle", shapeRadius=6),
        particles("spark", [("size", "0", "14"), ("size", "1", "4"),
                            ("color", "0", "250,240,255,255"), ("color", "1", "170,120,255,0")],
                  intense=1, rate=12, life=200, lifeVariation=60, speed=50, speedVariation=20, spread=360,
                  shape="circle", shapeRadius=12, angleVariation=45),
    ], duration=1000, loop=1, warmup=300)
    # The hit and firing effects play hundreds of times a second in a crowded
    # level: each is alpha-blended only (one draw for the whole effect, and
    # one run with its neighbours) and kept small, since their pixels are
    # most of a crowded frame's fill.
    muzzle = emitter("cannon_fire", "A cannon fires: a flash at the muzzle and a puff of grey smoke.", [
        particles("glow", [("size", "0", "30"), ("size", "1", "50"),
                           ("color", "0", "255,240,170,220"), ("color", "1", "255,190,80,0")],
                  burst=1, life=150),
        particles("smoke", [("size", "0", "14"), ("size", "1", "32"),
                            ("color", "0", "236,230,216,210"), ("color", "0.5", "214,208,196,150"),
                            ("color", "1", "200,194,184,0")],
                  burst=4, life=600, lifeVariation=120, speed=55, speedVariation=20, direction=270, spread=70,
                  drag=2.5, frames=4, randomFrame=1, angleVariation=180, spinVariation=60, sizeVariation=0.3),
        particles("spark", [("size", "0", "12"), ("size", "1", "3"),
                            ("color", "0", "255,250,200,255"), ("color", "1", "255,190,80,0")],
                  burst=4, life=240, lifeVariation=60, speed=150, speedVariation=40, direction=270,
                  spread=60, drag=3),
    ], duration=50, loop=0)
    return "  <folder name=\"towers\">\n%s\n  </folder>" % "\n".join([build, upgrade, hammer, beam, muzzle])


def units_folder():
    # Alpha-blended only and small, as the towers' firing effects.
    hit = emitter("hit_small", "An arrow strikes: sparks fly off and a splinter falls.", [
        particles("streak", [("size", "0", "16"), ("size", "1", "6"),
                             ("color", "0", "255,244,160,255"), ("color", "1", "255,196,90,0")],
                  burst=5, life=220, lifeVariation=60, speed=160, speedVariation=50, spread=360,
                  drag=6, alignToMotion=1),
        particles("chip", [("size", "0", "8"), ("color", "0", "255,255,255,255"), ("color", "0.7", "255,255,255,255"),
                           ("color", "1", "255,255,255,0")],
                  burst=2, life=420, speed=90, speedVariation=30, direction=270, spread=120, acceleration=600,
                  frames=4, randomFrame=1, angleVariation=180, spinVariation=720),
        particles("smoke", [("size", "0", "10"), ("size", "1", "20"),
                            ("color", "0", "240,230,210,150"), ("color", "1", "240,230,210,0")],
                  burst=1, life=280, frames=4, randomFrame=1, angleVariation=180),
    ], duration=50, loop=0)

    chill = emitter("frost_hit", "A frost bolt strikes: ice glitter bursts off and a cold ring flashes.", [
        particles("ring", [("size", "0", "10"), ("size", "1", "40"),
                           ("color", "0", "220,245,255,220"), ("color", "1", "140,210,255,0")],
                  intense=1, burst=1, life=280),
        particles("spark", [("size", "0", "12"), ("size", "1", "4"),
                            ("color", "0", "240,252,255,255"), ("color", "1", "150,220,255,0")],
                  intense=1, burst=6, life=360, lifeVariation=100, speed=90, speedVariation=30, spread=360,
                  drag=4, angleVariation=45),
    ], duration=50, loop=0)

    blast = emitter("mg_00", "A corpse bursts: a green flash, a shock ring and flying slime.", [
        particles("glow", [("size", "0", "40"), ("size", "1", "130"),
                           ("color", "0", "255,255,190,230"), ("color", "1", "200,240,80,0")],
                  intense=1, burst=1, life=320),
        particles("ring", [("size", "0", "24"), ("size", "1", "150"),
                           ("color", "0", "200,255,140,220"), ("color", "1", "90,200,60,0")],
                  intense=1, burst=1, life=450),
        particles("smoke", [("size", "0", "22"), ("size", "1", "36"),
                            ("color", "0", "200,240,60,240"), ("color", "0.6", "120,180,30,180"),
                            ("color", "1", "80,130,20,0")],
                  burst=16, life=700, lifeVariation=150, speed=160, speedVariation=60, shape="circle",
                  shapeRadius=10, radial=1, drag=4, frames=4, randomFrame=1, angleVariation=180,
                  spinVariation=90, sizeVariation=0.3),
        particles("streak", [("size", "0", "18"), ("size", "1", "8"),
                             ("color", "0", "230,255,190,255"), ("color", "1", "140,230,90,0")],
                  intense=1, burst=12, life=420, lifeVariation=100, speed=260, speedVariation=70, spread=360,
                  drag=3.5, alignToMotion=1),
    ], duration=100, loop=0)

    portal = emitter("portal_1", "A portal holds an enemy: a turning violet rune ring, motes swirling into it.", [
        particles("glow", [("size", "0", "60"), ("size", "1", "68"),
                           ("color", "0", "110,40,200,0"), ("color", "0.5", "110,40,200,150"),
                           ("color", "1", "110,40,200,0")],
                  rate=4, life=700),
        particles("rune", [("size", "0", "56"), ("size", "1", "44"),
                           ("color", "0", "170,90,255,0"), ("color", "0.3", "170,90,255,255"),
                           ("color", "1", "120,50,230,0")],
                  rate=2.5, life=1200, spin=140, angleVariation=180),
        particles("glow", [("size", "0", "24"), ("size", "1", "30"),
                           ("color", "0", "255,220,255,0"), ("color", "0.5", "255,220,255,170"),
                           ("color", "1", "255,220,255,0")],
                  intense=1, rate=3, life=800),
        particles("dot", [("size", "0", "8"), ("size", "1", "3"),
                          ("color", "0", "240,220,255,255"), ("color", "1", "170,100,255,0")],
                  intense=1, rate=40, life=650, lifeVariation=120, speed=-38, speedVariation=8, direction=-35,
                  shape="ring", shapeRadius=36, shapeInnerRadius=26, radial=1),
    ], duration=1000, loop=1, warmup=1200)

    pop = emitter("blow_bub", "An enemy sent back: a pop of bubbles and violet puffs.", [
        particles("ring", [("size", "0", "16"), ("size", "1", "80"),
                           ("color", "0", "230,200,255,220"), ("color", "1", "170,110,255,0")],
                  intense=1, burst=1, life=320),
        particles("bubble", [("size", "0", "8"), ("size", "0.8", "16"), ("size", "1", "20"),
                             ("color", "0", "220,240,255,230"), ("color", "0.8", "220,240,255,200"),
                             ("color", "1", "220,240,255,0")],
                  burst=14, life=800, lifeVariation=250, speed=100, speedVariation=40, direction=270, spread=200,
                  drag=2.5, acceleration=60, accelerationDirection=270, shape="circle", shapeRadius=14,
                  sizeVariation=0.5),
        particles("smoke", [("size", "0", "16"), ("size", "1", "34"),
                            ("color", "0", "200,170,255,180"), ("color", "1", "180,140,255,0")],
                  burst=6, life=550, lifeVariation=100, speed=60, speedVariation=20, spread=360, drag=3,
                  frames=4, randomFrame=1, angleVariation=180, spinVariation=60),
    ], duration=50, loop=0)
    # The shells of half the towers: alpha-blended only and smaller, as the
    # towers' firing effects; the flash is a pale disc that fades to orange.
    burst = emitter("explosion", "A shell bursts: a hot flash, a ring of dust, flying earth and smoke.", [
        particles("glow", [("size", "0", "40"), ("size", "1", "84"),
                           ("color", "0", "255,244,196,220"), ("color", "1", "255,160,60,0")],
                  burst=1, life=220),
        particles("ring", [("size", "0", "20"), ("size", "1", "96"),
                           ("color", "0", "240,220,170,210"), ("color", "1", "220,190,140,0")],
                  burst=1, life=380),
        particles("smoke", [("size", "0", "17"), ("size", "1", "38"),
                            ("color", "0", "120,104,88,230"), ("color", "0.5", "150,136,118,160"),
                            ("color", "1", "180,170,156,0")],
                  burst=6, life=650, lifeVariation=150, speed=100, speedVariation=35, shape="circle",
                  shapeRadius=10, radial=1, drag=3.5, frames=4, randomFrame=1, angleVariation=180,
                  spinVariation=90, sizeVariation=0.3),
        particles("chip", [("size", "0", "11"), ("color", "0", "255,255,255,255"),
                           ("color", "0.7", "255,255,255,255"), ("color", "1", "255,255,255,0")],
                  burst=3, life=560, lifeVariation=120, speed=200, speedVariation=60, direction=270, spread=150,
                  acceleration=700, frames=4, randomFrame=1, angleVariation=180, spinVariation=720,
                  sizeVariation=0.3),
        particles("spark", [("size", "0", "14"), ("size", "1", "4"),
                            ("color", "0", "255,250,200,255"), ("color", "1", "255,180,70,0")],
                  burst=5, life=340, lifeVariation=90, speed=240, speedVariation=70, spread=360,
                  drag=3),
    ], duration=100, loop=0)
    return "  <folder name=\"units\">\n%s\n  </folder>" % "\n".join([hit, chill, blast, portal, pop, burst])


def map_folder():
    leak = emitter("damage_h", "An enemy reaches the goal: a red flash, a heart that rises and fades.", [
        particles("glow", [("size", "0", "40"), ("size", "1", "90"),
                           ("color", "0", "255,90,80,200"), ("color", "1", "255,40,40,0")],
                  intense=1, burst=1, life=350),
        particles("streak", [("size", "0", "16"), ("size", "1", "6"),
                             ("color", "0", "255,180,160,255"), ("color", "1", "255,60,50,0")],
                  intense=1, burst=10, life=380, lifeVariation=80, speed=180, speedVariation=50, spread=360,
                  drag=4, alignToMotion=1),
        particles("heart", [("size", "0", "16"), ("size", "0.2", "30"), ("size", "1", "26"),
                            ("color", "0", "255,255,255,255"), ("color", "0.6", "255,255,255,255"),
                            ("color", "1", "255,255,255,0")],
                  burst=1, life=1000, speed=60, direction=270, drag=1.5),
    ], duration=50, loop=0)

    marker = emitter("active", "Where an armed spell will land: pulsing rings and a turning halo.", [
        particles("ring", [("size", "0", "30"), ("size", "1", "84"),
                           ("color", "0", "255,210,90,0"), ("color", "0.25", "255,210,90,200"),
                           ("color", "1", "255,150,40,0")],
                  intense=1, rate=2, life=1000),
        particles("dot", [("size", "0", "9"), ("size", "1", "4"),
                          ("color", "0", "255,240,170,255"), ("color", "1", "255,170,60,0")],
                  intense=1, rate=30, life=500, speed=70, direction=90, shape="ring", shapeRadius=36,
                  shapeInnerRadius=34, radial=1),
    ], duration=MARKER_DURATION, loop=0, warmup=1000)

    glow = emitter("active_btn", "The glow behind the active speed button.", [
        particles("glow", [("size", "0", "76"), ("size", "1", "92"),
                           ("color", "0", "255,230,140,0"), ("color", "0.5", "255,230,140,140"),
                           ("color", "1", "255,230,140,0")],
                  intense=1, rate=2, life=1000),
        particles("spark", [("size", "0", "4"), ("size", "0.5", "12"), ("size", "1", "4"),
                            ("color", "0", "255,250,220,0"), ("color", "0.5", "255,250,220,230"),
                            ("color", "1", "255,250,220,0")],
                  intense=1, rate=5, life=700, shape="rectangle", shapeWidth=56, shapeHeight=40,
                  angleVariation=45),
    ], duration=MARKER_DURATION, loop=0, warmup=1000)

    butterflies = emitter("btfly", "Butterflies of the first episode, fluttering out from a flower bed.", [
        particles("butterfly", [("size", "0", "26"),
                                ("color", "0", "255,214,90,0"), ("color", "0.08", "255,214,90,255"),
                                ("color", "0.9", "255,214,90,255"), ("color", "1", "255,214,90,0"),
                                ("speedScale", "0", "1"), ("speedScale", "0.15", "0.35"),
                                ("speedScale", "0.3", "1"), ("speedScale", "0.45", "0.35"),
                                ("speedScale", "0.6", "1"), ("speedScale", "0.75", "0.35"),
                                ("speedScale", "0.9", "1")],
                  rate=0.6, life=6000, lifeVariation=1500, speed=24, speedVariation=8, spread=360,
                  shape="circle", shapeRadius=30, frames=4, frameRate=14, randomFrame=1,
                  alignToMotion=1, angle=90, sizeVariation=0.2, colorVariation="0,90,140,0",
                  moveWithEmitter=1),
    ], duration=1000, loop=1, warmup=5000)
    snow = emitter("sh_snow", "Snow of the second episode: flakes drifting down and sideways around the marker, "
                   "turning slowly.", [
        particles("flake", [("size", "0", "18"), ("size", "1", "13"),
                            ("color", "0", "244,249,255,0"), ("color", "0.1", "244,249,255,245"),
                            ("color", "0.85", "244,249,255,230"), ("color", "1", "244,249,255,0")],
                  rate=9, life=8000, lifeVariation=1500, speed=40, speedVariation=12, direction=80, spread=25,
                  shape="rectangle", shapeWidth=440, shapeHeight=220, sizeVariation=0.4, spinVariation=90),
    ], duration=1000, loop=1, warmup=8000)
    return "  <folder name=\"map\">\n%s\n  </folder>" % "\n".join([leak, marker, glow, butterflies, snow])


def menus_folder():
    """Effects of the menu screens."""
    next_level = emitter("active_lvl", "The level to play next on the level select: golden rings that spread "
                         "out from its plate and gold sparkles rising round it; alpha-blended, so that they show on "
                         "the light parchment, and open in the middle, so that the plate's number stays clear.", [
        particles("ring", [("size", "0", "128"), ("size", "1", "178"),
                           ("color", "0", "255,190,40,0"), ("color", "0.2", "255,190,40,230"),
                           ("color", "1", "255,150,20,0")],
                  rate=1.2, life=1300),
        particles("spark", [("size", "0", "6"), ("size", "0.4", "16"), ("size", "1", "4"),
                            ("color", "0", "255,214,80,0"), ("color", "0.3", "255,214,80,255"),
                            ("color", "1", "240,150,20,0")],
                  rate=10, life=1100, lifeVariation=250, speed=30, speedVariation=10, direction=270,
                  spread=30, shape="rectangle", shapeWidth=110, shapeHeight=110, angleVariation=45),
    ], duration=MARKER_DURATION, loop=0, warmup=1400)

    # The main menu's: a slow fog over its art and the glints on its title
    # ribbon and its board, in loops until the menu closes.
    # The menu starts the fog in the middle of its board, on the Play
    # button: each puff is born unseen and carried within its first tenth of
    # life to the meadow beside the board, left or right of it (above the
    # greeting's band), and only then fades in and drifts on slowly, so no
    # fog lies over the buttons or the greeting. A jump of speed S is
    # 0.8555 S pixels over the 9 s life (speed scale 1 to 0.09, down to 0.01
    # at 0.1), the drift after it 0.081 S.
    def fog_bank(landing, rate):
        dx, dy = landing[0] - 401, landing[1] - 263
        return particles("smoke", [("size", "0", "100"), ("size", "1", "150"),
                                   ("color", "0", "255,255,255,0"), ("color", "0.12", "255,255,255,0"),
                                   ("color", "0.35", "255,255,255,52"), ("color", "0.75", "255,255,255,52"),
                                   ("color", "1", "255,255,255,0"),
                                   ("speedScale", "0", "1"), ("speedScale", "0.09", "1"),
                                   ("speedScale", "0.1", "0.01")],
                         rate=rate, life=9000, speed=round(math.hypot(dx, dy) / 0.8555),
                         direction=round(math.degrees(math.atan2(dy, dx))), shape="rectangle", shapeWidth=400,
                         shapeHeight=40, frames=4, randomFrame=1, angleVariation=180, spinVariation=6,
                         sizeVariation=0.15)
    fog = emitter("fog_01", "Morning fog lying on the meadow beside the board, drifting slowly.",
                  [fog_bank((60, 560), 1.1), fog_bank((960, 560), 1.1)], duration=1000, loop=1, warmup=9000)

    def glint(name, comment, wait, duration=3000, loop=1):
        """A twinkle that flares up once in each interval, after `wait` ms."""
        return emitter(name, comment, [
            particles("spark", [("size", "0", "6"), ("size", "0.4", "46"), ("size", "1", "4"),
                                ("color", "0", "255,250,220,0"), ("color", "0.4", "255,250,220,255"),
                                ("color", "1", "255,240,180,0"), ("burst", {"at": str(wait), "count": "1"})],
                      intense=1, life=700, spin=90),
            particles("glow", [("size", "0", "8"), ("size", "0.4", "40"), ("size", "1", "8"),
                               ("color", "0", "255,240,170,0"), ("color", "0.4", "255,240,170,170"),
                               ("color", "1", "255,220,120,0"), ("burst", {"at": str(wait), "count": "1"})],
                      intense=1, life=700),
        ], duration=duration, loop=loop)

    glints = [glint("blik_1", "A glint on the title ribbon's left end.", 400),
              glint("blik_2", "A glint under the title's letters.", 1400),
              glint("blik_4", "A glint on the board's left gold boss.", 2300),
              # Played once, then the button deletes it.
              glint("blik_6", "A spell button ready again: one twinkle over it, at once.", 0, duration=800, loop=0)]
    return "  <folder name=\"menus\">\n%s\n  </folder>" % "\n".join([next_level, fog] + glints)


def spells_folder():
    """The effects of the spells and of the summoners' portals. A spell's
    effect plays once when it is cast, a burst shorter than the spell that
    its sprites and zones outlast; the portal's loops while it is open."""
    # The burst times its particles by burst elements, so that it stays as
    # short as it was while the emitter's interval spans the burning that
    # follows it: the spell's five seconds (the game stretches the effect to
    # an upgraded spell's longer burning).
    def during(start, end, every, count=1):
        return ("burst", {"at": str(start), "count": str(count), "repeat": str(max(0, (end - start) // every)),
                          "interval": str(every)})

    fire = emitter("fire_rain", "Fire rain: fire streams down onto the point and bursts in a hot glow; embers "
                   "fly up. Then the ground burns on for the spell's five seconds, low flames licking up all over "
                   "its circle over a warm glow, and dies down.", [
        particles("glow", [("size", "0", "60"), ("size", "1", "150"),
                           ("color", "0", "255,170,60,0"), ("color", "0.2", "255,150,50,170"),
                           ("color", "1", "255,90,30,0"), during(0, 1600, 330)],
                  intense=1, life=900),
        particles("streak", [("size", "0", "26"), ("size", "1", "12"),
                             ("color", "0", "255,230,150,255"), ("color", "1", "255,110,30,0"),
                             during(0, 1600, 25)],
                  intense=1, life=450, lifeVariation=120, speed=260, speedVariation=60, direction=100,
                  spread=20, shape="rectangle", shapeWidth=120, shapeHeight=40, alignToMotion=1),
        particles("smoke", [("size", "0", "20"), ("size", "1", "42"),
                            ("color", "0", "120,80,60,150"), ("color", "1", "90,70,60,0"), during(0, 1600, 125)],
                  life=900, lifeVariation=200, speed=30, direction=270, spread=60,
                  shape="circle", shapeRadius=40, frames=4, randomFrame=1, angleVariation=180),
        particles("dot", [("size", "0", "7"), ("size", "1", "3"),
                          ("color", "0", "255,236,150,255"), ("color", "0.5", "255,160,50,230"),
                          ("color", "1", "230,80,30,0"), during(0, 1600, 38)],
                  intense=1, life=900, lifeVariation=250, speed=70, speedVariation=30, direction=270,
                  spread=50, drag=1.5, shape="circle", shapeRadius=50),
        # The burning ground: scorched dark under the flames, so that they
        # stand out on the pale road as on the grass, and a warm glow.
        particles("glow", [("size", "0", "120"), ("size", "1", "130"),
                           ("color", "0", "60,24,10,0"), ("color", "0.08", "60,24,10,150"),
                           ("color", "0.85", "60,24,10,150"), ("color", "1", "60,24,10,0"),
                           ("burst", {"at": "300", "count": "1"})],
                  life=4700),
        particles("glow", [("size", "0", "80"), ("size", "1", "110"),
                           ("color", "0", "255,100,30,0"), ("color", "0.3", "255,100,30,80"),
                           ("color", "0.7", "255,90,30,70"), ("color", "1", "255,80,30,0"),
                           during(900, 4300, 350)],
                  intense=1, life=1300, shape="circle", shapeRadius=22),
        # Tongues of flame all over the circle, yellow at the foot, red at
        # the tip, alpha-blended so that they keep their colour on the pale
        # road; fewer in the last second.
        particles("flame", [("size", "0", "20"), ("size", "0.3", "44"), ("size", "1", "16"),
                            ("color", "0", "255,200,80,0"), ("color", "0.1", "255,190,60,255"),
                            ("color", "0.45", "240,100,25,245"), ("color", "0.8", "200,45,20,180"),
                            ("color", "1", "150,30,15,0"), during(700, 4000, 50, 2), during(4000, 4700, 80)],
                  life=700, lifeVariation=200, speed=45, speedVariation=15, direction=270, spread=14,
                  shape="circle", shapeRadius=44, sizeVariation=0.3, angleVariation=8),
        # Their hot cores, added over them.
        particles("flame", [("size", "0", "8"), ("size", "0.4", "16"), ("size", "1", "6"),
                            ("color", "0", "255,250,210,0"), ("color", "0.15", "255,240,170,200"),
                            ("color", "1", "255,160,60,0"), during(800, 4200, 110)],
                  intense=1, life=500, lifeVariation=150, speed=40, speedVariation=12, direction=270, spread=10,
                  shape="circle", shapeRadius=40),
        # Embers thrown up, and a thin smoke over the fire.
        particles("dot", [("size", "0", "6"), ("size", "1", "2"),
                          ("color", "0", "255,236,150,255"), ("color", "0.6", "255,140,40,220"),
                          ("color", "1", "200,60,20,0"), during(900, 4600, 140)],
                  intense=1, life=1000, lifeVariation=300, speed=80, speedVariation=30, direction=270,
                  spread=40, drag=1.2, shape="circle", shapeRadius=40),
        particles("smoke", [("size", "0", "18"), ("size", "1", "40"),
                            ("color", "0", "90,70,60,0"), ("color", "0.3", "90,70,60,110"),
                            ("color", "1", "90,80,70,0"), during(1200, 4800, 320)],
                  life=1200, lifeVariation=200, speed=35, direction=270, spread=30,
                  shape="circle", shapeRadius=34, frames=4, randomFrame=1, angleVariation=180),
    ], duration=5000, loop=0)

    # Frost holds the enemies for its three seconds: a cold ring spreads,
    # then a patch of frost lies on the ground with ice glittering and
    # flakes turning over it until the hold ends.
    frost = emitter("frost_burst", "Frost: a cold ring spreads and shards of ice glitter up; a patch of frost "
                    "stays on the ground, glittering under turning flakes, for as long as the enemies are held.", [
        # The patch: icy white-blue with a bluer rim, so that it shows on
        # the pale road as on the grass and on snow.
        particles("glow", [("size", "0", "120"), ("size", "1", "126"),
                           ("color", "0", "200,236,255,0"), ("color", "0.08", "200,236,255,190"),
                           ("color", "0.85", "200,236,255,180"), ("color", "1", "200,236,255,0"),
                           ("burst", {"at": "100", "count": "1"})],
                  life=2900),
        particles("ring", [("size", "0", "104"), ("size", "1", "110"),
                           ("color", "0", "90,170,240,0"), ("color", "0.08", "90,170,240,200"),
                           ("color", "0.85", "90,170,240,180"), ("color", "1", "90,170,240,0"),
                           ("burst", {"at": "100", "count": "1"})],
                  life=2900),
        particles("ring", [("size", "0", "30"), ("size", "1", "170"),
                           ("color", "0", "200,240,255,230"), ("color", "1", "120,200,255,0"),
                           ("burst", {"at": "0", "count": "1"})],
                  intense=1, life=600),
        particles("spark", [("size", "0", "18"), ("size", "1", "6"),
                            ("color", "0", "240,250,255,255"), ("color", "1", "150,220,255,0"),
                            during(0, 900, 33), during(900, 2700, 110)],
                  intense=1, life=700, lifeVariation=200, speed=70, speedVariation=30, direction=270,
                  spread=80, shape="circle", shapeRadius=50, angleVariation=45),
        particles("flake", [("size", "0", "10"), ("size", "1", "16"),
                            ("color", "0", "230,245,255,0"), ("color", "0.2", "230,245,255,230"),
                            ("color", "1", "230,245,255,0")],
                  life=1200, lifeVariation=300, speed=20, speedVariation=8, direction=270, spread=120,
                  shape="circle", shapeRadius=46, angleVariation=180, spinVariation=90, sizeVariation=0.3,
                  rate=7),
    ], duration=2700, loop=0)

    # Darker than the grass below it, with lit rims: a cloud that reads on
    # the meadow and on snow alike. It boils up, then hangs over a puddle
    # for the six seconds the acid eats at what walks through it.
    acid = emitter("acid_cloud", "Acid: a sickly green cloud boils up from the ground, bubbles rise through it; it "
                   "hangs over a burning puddle for as long as the acid acts, then drifts apart.", [
        particles("glow", [("size", "0", "100"), ("size", "1", "116"),
                           ("color", "0", "70,96,16,0"), ("color", "0.06", "70,96,16,150"),
                           ("color", "0.85", "70,96,16,140"), ("color", "1", "70,96,16,0")],
                  life=5800, burst=1),
        particles("smoke", [("size", "0", "30"), ("size", "1", "74"),
                            ("color", "0", "96,128,24,0"), ("color", "0.25", "96,128,24,210"),
                            ("color", "0.7", "110,140,30,150"), ("color", "1", "120,150,40,0"),
                            during(0, 1500, 71), during(1500, 5200, 220)],
                  life=1200, lifeVariation=250, speed=22, speedVariation=10, direction=270, spread=360,
                  shape="circle", shapeRadius=45, frames=4, randomFrame=1, angleVariation=180, spinVariation=40),
        particles("smoke", [("size", "0", "20"), ("size", "1", "50"),
                            ("color", "0", "200,240,70,0"), ("color", "0.3", "200,240,70,170"),
                            ("color", "1", "180,220,60,0"), during(0, 1500, 100), during(1500, 5200, 300)],
                  life=900, lifeVariation=200, speed=30, speedVariation=10, direction=270, spread=80,
                  shape="circle", shapeRadius=35, frames=4, randomFrame=1, angleVariation=180, spinVariation=60),
        particles("bubble", [("size", "0", "8"), ("size", "0.8", "16"), ("size", "1", "18"),
                             ("color", "0", "236,255,150,240"), ("color", "1", "220,255,120,0"),
                             during(0, 1500, 55), during(1500, 5500, 140)],
                  life=700, lifeVariation=200, speed=45, speedVariation=15, direction=270, spread=40,
                  shape="circle", shapeRadius=40, sizeVariation=0.4),
    ], duration=5500, loop=0)

    storm = emitter("lightning", "Lightning: a white flash over the point, sparks thrown off and a cloud of dust.", [
        particles("glow", [("size", "0", "40"), ("size", "0.2", "160"), ("size", "1", "120"),
                           ("color", "0", "255,255,220,255"), ("color", "1", "255,230,120,0")],
                  intense=1, burst=2, life=350),
        particles("streak", [("size", "0", "22"), ("size", "1", "8"),
                             ("color", "0", "255,255,200,255"), ("color", "1", "255,210,80,0")],
                  intense=1, burst=14, life=320, lifeVariation=80, speed=240, speedVariation=80, spread=360,
                  drag=5, alignToMotion=1),
        particles("smoke", [("size", "0", "18"), ("size", "1", "48"),
                            ("color", "0", "200,190,170,160"), ("color", "1", "200,190,170,0")],
                  burst=5, life=800, lifeVariation=200, speed=30, direction=270, spread=120,
                  shape="circle", shapeRadius=30, frames=4, randomFrame=1, angleVariation=180),
    ], duration=100, loop=0)

    portal = emitter("summon_portal", "A summoner's portal: an ember-red rune ring with sparks rising out of it.", [
        particles("glow", [("size", "0", "64"), ("size", "1", "72"),
                           ("color", "0", "200,50,40,0"), ("color", "0.5", "200,50,40,160"),
                           ("color", "1", "200,50,40,0")],
                  rate=4, life=700),
        particles("rune", [("size", "0", "58"), ("size", "1", "46"),
                           ("color", "0", "255,120,60,0"), ("color", "0.3", "255,120,60,255"),
                           ("color", "1", "220,60,40,0")],
                  rate=2.5, life=1100, spin=-120, angleVariation=180),
        particles("spark", [("size", "0", "12"), ("size", "1", "4"),
                            ("color", "0", "255,220,150,255"), ("color", "1", "255,90,40,0")],
                  intense=1, rate=24, life=600, lifeVariation=150, speed=60, speedVariation=20, direction=270,
                  spread=30, shape="ring", shapeRadius=30, shapeInnerRadius=22),
    ], duration=1000, loop=1, warmup=1100)
    return "  <folder name=\"spells\">\n%s\n  </folder>" % "\n".join([fire, frost, acid, storm, portal])


def build_effects():
    lines = ['<?xml version="1.0" encoding="UTF-8"?>',
             '<effects version="1" name="fx2">',
             '  <atlas file="%s" width="%d" height="%d"/>' % (ATLAS_FILE, ATLAS, ATLAS),
             towers_folder(), units_folder(), map_folder(), spells_folder(), menus_folder(),
             "</effects>"]
    return "\n".join(lines) + "\n"


def main(argv):
    out = contentlib.output_from_argv(argv)
    out.write_png("td/fx/" + ATLAS_FILE, build_atlas())
    out.write_text(FX_FILE, build_effects())
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
