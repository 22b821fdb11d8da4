"""The tower families beyond the archers: the cannon (a straight shot that
bursts where it was aimed) and the artillery (a mortar whose shell rises,
falls on an arc and bursts on its target), three levels each, with their
ammunition. Like the archers, each level is its own sprite folder on the
110 x 164 canvas standing on its "base_point" anchor, with 4 "idle" and 4
"blast" frames; wood, then stone, then stone with gold tell the level.
Each family has its own trim colour and emblem: the cannon an ochre trim
and an iron barrel, the artillery a teal trim and a squat mortar.

The lobbed shell is the sprite folder "tower3_1b" (group "fire", the
spinning bomb in flight), which the artillery's ammunition also uses for
its "shot" group."""
import math

import cartoon as c

TOWER_W, TOWER_H = 110, 164
BASE = (55, 156)
TOWER_SCALE = 0.8
IDLE_FRAMES = 4
BLAST_FRAMES = 4
SHELL_FRAMES = 4

IRON = (c.rgb("#4b4f5c"), c.rgb("#2f323b"), c.rgb("#7d8394"))
OCHRE = (c.rgb("#e08a2e"), c.rgb("#b0661c"), c.rgb("#f6b56a"))
TEAL = (c.rgb("#2f9c8f"), c.rgb("#1f7168"), c.rgb("#6cd0c2"))
FLASH = (c.rgb("#fff3b0"), c.rgb("#ffb23a"), c.rgb("#ffffff"))
SMOKE = c.rgb("#e8e2d4", 0.75)

# Visible heights above the spot for levels 1 to 3 (before the scale).
HEIGHTS = {1: 70, 2: 92, 3: 116}


def anchor():
    s, _ = c.surface(1, 1)
    return c.to_image(s)


def scaled_surface():
    """A tower's canvas, drawn in the towers' own units and shrunk about the
    foot to the size of docs/art-direction.md."""
    s, ctx = c.surface(TOWER_W, TOWER_H)
    bx, by = BASE
    ctx.translate(bx, by)
    ctx.scale(TOWER_SCALE, TOWER_SCALE)
    ctx.translate(-bx, -by)
    return s, ctx


# Each family's stone from level 2 on, so that the bodies stay apart: the
# cannon's warm sandstone, the mortar's dark mossy field stone, the frost
# tower's blue-white ice stone.
SANDSTONE = (c.rgb("#c9a978"), c.rgb("#9a7b4f"), c.rgb("#ead1a4"))
FIELDSTONE = (c.rgb("#8d968f"), c.rgb("#5f6862"), c.rgb("#b9c2ba"))
ICESTONE = (c.rgb("#a9c4dc"), c.rgb("#7593b3"), c.rgb("#dcebf7"))
MOSS = c.rgb("#5f9a3a")
SNOW = (c.rgb("#f4fbff"), c.rgb("#c6dcec"), c.WHITE)


def courses(ctx, path, left, right, top, bottom, step, material, joints=3):
    """Mortar lines of stone courses step apart, clipped to the body."""
    ctx.save()
    ctx.new_path()
    path(ctx)
    ctx.clip()
    row = 0
    y = bottom - step
    while y > top + 3:
        c.line(ctx, [(left, y), (right, y)], material[1], 2.0)
        for k in range(joints):
            x = left + (k + (0.5 if row % 2 else 0.0) + 0.5) * (right - left) / joints
            c.line(ctx, [(x, y), (x, y + step)], material[1], 1.6)
        y -= step
        row += 1
    ctx.restore()


def body_bastion(ctx, level, top, width):
    """The cannon's body: a squat drum of big sandstone blocks, wider at the
    foot, with an iron band round its middle."""
    bx, by = BASE
    half = width / 2 + 4

    def path(ctx):
        ctx.move_to(bx - half - 4, by)
        ctx.curve_to(bx - half - 2, by - 14, bx - half, (by + top) / 2, bx - half + 2, top + 8)
        ctx.curve_to(bx - half + 3, top, bx + half - 3, top, bx + half - 2, top + 8)
        ctx.curve_to(bx + half, (by + top) / 2, bx + half + 2, by - 14, bx + half + 4, by)
        ctx.close_path()

    c.toon(ctx, path, SANDSTONE, ink=3.0)
    courses(ctx, path, bx - half - 4, bx + half + 4, top, by, 18, SANDSTONE, joints=2)
    mid = (by + top) / 2
    c.toon(ctx, c.rounded(bx - half - 1, mid - 4, 2 * half + 2, 8, 3), IRON, **c.PART)
    for sign in (-1, 1):
        c.toon(ctx, c.ellipse(bx + sign * (half - 6), mid, 2.4, 2.4), IRON, ink=1.4, shade=0.8, light=0.6)
    # A loophole over the door.
    c.flat(ctx, c.rounded(bx - 9, top + 14, 18, 6, 3), c.INK)
    door(ctx)
    if level == 3:
        c.toon(ctx, c.rounded(bx - half + 3, top + 3, 2 * half - 6, 6, 2), c.GOLD, ink=2.0, shade=1.5, light=1)


def body_emplacement(ctx, level, top, width):
    """The mortar's body: a low, wide emplacement of two tiers of dark field
    stone with moss along its ledges."""
    bx, by = BASE
    half = width / 2 + 6
    ledge = top + (by - top) * 0.45

    def lower(ctx):
        ctx.move_to(bx - half, by)
        ctx.line_to(bx - half + 3, ledge)
        ctx.line_to(bx + half - 3, ledge)
        ctx.line_to(bx + half, by)
        ctx.close_path()

    def upper(ctx):
        c.rounded(bx - half * 0.72, top, half * 1.44, ledge - top + 4, 6)(ctx)

    c.toon(ctx, lower, FIELDSTONE, ink=3.0)
    courses(ctx, lower, bx - half, bx + half, ledge, by, 14, FIELDSTONE, joints=4)
    c.toon(ctx, upper, FIELDSTONE, ink=3.0)
    courses(ctx, upper, bx - half * 0.72, bx + half * 0.72, top, ledge + 4, 13, FIELDSTONE, joints=2)
    for x0, x1 in ((bx - half + 4, bx - half * 0.72), (bx + half * 0.72, bx + half - 4)):
        c.line(ctx, [(x0, ledge + 1), (x1, ledge + 1)], MOSS, 3.0)
    door(ctx)
    if level == 3:
        c.toon(ctx, c.rounded(bx - half * 0.72 + 2, top + 3, half * 1.44 - 4, 6, 2), c.GOLD, ink=2.0, shade=1.5,
               light=1)


def body_spire(ctx, level, top, width):
    """The frost tower's body: a slender spire of ice stone narrowing to its
    top, snow on its shoulders and rime along its courses."""
    bx, by = BASE
    half = width / 2
    head = half * 0.66

    def path(ctx):
        ctx.move_to(bx - half, by)
        ctx.curve_to(bx - half + 2, by - 30, bx - head - 2, top + 30, bx - head, top + 6)
        ctx.curve_to(bx - head + 1, top, bx + head - 1, top, bx + head, top + 6)
        ctx.curve_to(bx + head + 2, top + 30, bx + half - 2, by - 30, bx + half, by)
        ctx.close_path()

    c.toon(ctx, path, ICESTONE, ink=3.0)
    courses(ctx, path, bx - half, bx + half, top, by, 16, ICESTONE, joints=2)
    # Snow on the head, with two icicles hanging from it.
    c.toon(ctx, c.rounded(bx - head - 2, top - 1, 2 * head + 4, 9, 4), SNOW, **c.KNOB)
    for dx in (-head * 0.5, head * 0.35):
        c.toon(ctx, c.poly([(bx + dx - 3, top + 7), (bx + dx + 3, top + 7), (bx + dx, top + 16)]), c.ICE, ink=1.6,
               shade=0.8, light=0.5)
    door(ctx)
    if level == 3:
        c.toon(ctx, c.rounded(bx - head, top + 12, 2 * head, 6, 2), c.GOLD, ink=2.0, shade=1.5, light=1)


def door(ctx):
    bx, by = BASE
    c.toon(ctx, c.rounded(bx - 8, by - 26, 16, 24, 7), (c.rgb("#4a3426"), c.rgb("#2f2018"), c.rgb("#6b4c36")),
           ink=2.4, shade=2, light=1)


BODIES = {"bastion": body_bastion, "emplacement": body_emplacement, "spire": body_spire}


def base(ctx, level, top, width, body=None):
    """The tower's body from the ground up to top: planks on level 1; from
    level 2 the family's own stone body (body names one of BODIES), or
    grey stone courses, with a gold band on 3. Stone gets the full shade
    band of its size."""
    bx, by = BASE
    half = width / 2
    if level > 1 and body is not None:
        BODIES[body](ctx, level, top, width)
        return
    if level == 1:
        c.toon(ctx, c.poly([(bx - half, by), (bx - half + 4, top), (bx + half - 4, top), (bx + half, by)]), c.WOOD,
               **c.BODY)
        for k in range(1, 5):
            x = bx - half + k * width / 5
            c.line(ctx, [(x, by - 2), (x + (2 if x < bx else -2), top + 2)], c.WOOD[1], 2.0)
        c.line(ctx, [(bx - half + 3, (by + top) / 2), (bx + half - 3, (by + top) / 2)], c.WOOD[1], 2.4)
        return
    c.toon(ctx, c.poly([(bx - half, by), (bx - half + 5, top), (bx + half - 5, top), (bx + half, by)]), c.STONE,
           ink=3.0, light=3)
    rows = int((by - top) / 15)
    for row in range(rows):
        y = by - 12 - row * 15
        c.line(ctx, [(bx - half + 2 + row * 0.5, y), (bx + half - 2 - row * 0.5, y)], c.STONE[1], 2.0)
        for k in range(3):
            x = bx - half * 0.6 + k * half * 0.6 + (half * 0.3 if row % 2 else 0)
            c.line(ctx, [(x, y), (x, y - 15)], c.STONE[1], 1.6)
    c.toon(ctx, c.rounded(bx - 8, by - 26, 16, 24, 7), (c.rgb("#4a3426"), c.rgb("#2f2018"), c.rgb("#6b4c36")),
           ink=2.4, shade=2, light=1)
    if level == 3:
        c.toon(ctx, c.rounded(bx - half + 2, top + 4, width - 4, 6, 2), c.GOLD, ink=2.0, shade=1.5, light=1)


def crenels(ctx, top, width, material):
    bx, _ = BASE
    count = 5
    step = width / count
    for k in range(count):
        x = bx - width / 2 + k * step + step * 0.15
        c.toon(ctx, c.rounded(x, top - 10, step * 0.7, 12, 2), material, ink=2.4, shade=2, light=1)


def pennant(ctx, x, y, wave, colour):
    c.line(ctx, [(x, y), (x, y - 22)], c.INK, 3.0)
    c.toon(ctx, c.poly([(x + 1, y - 22), (x + 16, y - 19 + wave), (x + 1, y - 13)]), colour, ink=2.0, shade=2,
           light=1)


def puff(ctx, x, y, r, alpha):
    if alpha <= 0:
        return
    c.flat(ctx, c.blob(x, y, r, 7, int(x * 7 + y), 0.25), (SMOKE[0], SMOKE[1], SMOKE[2], SMOKE[3] * alpha))


# ---------------------------------------------------------------- cannon
def draw_cannon(level, t, shot=None):
    """One frame of the cannon tower; t is the idle phase, shot the blast
    step (0 aim, 1 flash, 2 recoil, 3 smoke) or None."""
    s, ctx = scaled_surface()
    bx, by = BASE
    top = by - HEIGHTS[level]
    width = {1: 62, 2: 68, 3: 74}[level]
    c.shadow(ctx, bx, by - 2, width * 0.6, 9)
    base(ctx, level, top, width, "bastion")
    trim = SANDSTONE if level > 1 else c.WOOD
    crenels(ctx, top, width + 4, trim)
    c.toon(ctx, c.rounded(bx - width / 2 - 2, top - 2, width + 4, 8, 3), OCHRE, ink=2.4, shade=2, light=1)
    # The barrel on its carriage, aimed up and right; it kicks back when it
    # fires.
    recoil = {None: 0.0, 0: 0.0, 1: -5.0, 2: -7.0, 3: -3.0}[shot]
    length = {1: 34, 2: 40, 3: 46}[level]
    angle = -0.35
    cx, cy = bx - 4 + recoil * math.cos(angle), top - 14 + recoil * math.sin(angle)
    c.toon(ctx, c.rounded(bx - 18, top - 14, 36, 14, 4), c.WOOD, ink=2.4, shade=2, light=1)
    ctx.save()
    ctx.translate(cx, cy)
    ctx.rotate(angle)
    c.toon(ctx, c.rounded(-10, -8, length, 16, 7), IRON, ink=2.6, shade=3, light=2)
    c.toon(ctx, c.rounded(length - 14, -10, 8, 20, 3), IRON, **c.PART)
    if level == 3:
        c.toon(ctx, c.rounded(4, -9, 5, 18, 2), c.GOLD, ink=1.8, shade=1, light=1)
    mouth = length - 6
    if shot == 1:
        c.toon(ctx, c.poly([(mouth, -6), (mouth + 18, -14), (mouth + 12, -2), (mouth + 26, 0), (mouth + 12, 2),
                            (mouth + 18, 14), (mouth, 6)]), FLASH, ink=2.0, shade=2, light=1)
    ctx.restore()
    for sign in (-1, 1):
        c.toon(ctx, c.ellipse(bx + sign * 12, top - 4, 7, 7), c.WOOD, **c.PART)
    mx = cx + (length - 6) * math.cos(angle)
    my = cy + (length - 6) * math.sin(angle)
    if shot in (2, 3):
        puff(ctx, mx + 8, my - 6, 9 if shot == 2 else 13, 1.0 if shot == 2 else 0.6)
    if level >= 2:
        wave = math.sin(t * 2 * math.pi) * 3
        pennant(ctx, bx - width / 2 + 6, top - 10, wave, OCHRE if level == 2 else c.GOLD)
    return s


def cannonball():
    s, ctx = c.surface(14, 14)
    c.toon(ctx, c.ellipse(7, 7, 5, 5), IRON, ink=1.6, shade=2, light=1.2)
    return c.to_image(s)


# ---------------------------------------------------------------- artillery
def draw_artillery(level, t, shot=None):
    """One frame of the artillery tower: a squat keep with a mortar in its
    pit; shot as for the cannon."""
    s, ctx = scaled_surface()
    bx, by = BASE
    # Low and wide from level 2: an emplacement, not a keep.
    top = by - HEIGHTS[level] + (10 if level == 1 else 24)
    width = {1: 72, 2: 84, 3: 92}[level]
    c.shadow(ctx, bx, by - 2, width * 0.6, 10)
    base(ctx, level, top, width, "emplacement")
    trim = FIELDSTONE if level > 1 else c.WOOD
    # The pit's rim spans the upper tier.
    rim = width if level == 1 else (width / 2 + 6) * 1.44 - 4
    c.toon(ctx, c.rounded(bx - rim / 2 - 2, top - 6, rim + 4, 10, 3), TEAL, ink=2.4, shade=2, light=1)
    # The mortar: a wide short pot pointing almost straight up.
    lift = {None: 0.0, 0: 1.0, 1: -3.0, 2: -4.0, 3: -1.0}[shot]
    radius = {1: 13, 2: 15, 3: 17}[level]
    my = top - 12 - lift
    c.toon(ctx, c.rounded(bx - radius - 4, top - 10, 2 * radius + 8, 12, 4), c.WOOD, ink=2.4, shade=2, light=1)
    c.toon(ctx, c.poly([(bx - radius, my + 6), (bx - radius * 0.8, my - radius), (bx + radius * 0.8, my - radius),
                        (bx + radius, my + 6)]), IRON, ink=2.6, shade=3, light=2)
    c.toon(ctx, c.ellipse(bx, my - radius, radius * 0.85, 4.5), IRON, **c.KNOB)
    c.flat(ctx, c.ellipse(bx, my - radius, radius * 0.6, 2.6), c.INK)
    band = c.GOLD if level == 3 else TEAL
    c.toon(ctx, c.rounded(bx - radius * 0.95, my - radius * 0.35, radius * 1.9, 5, 2), band, ink=1.8, shade=1,
           light=1)
    crenels(ctx, top + 2, rim + 4, trim)
    if shot == 1:
        c.toon(ctx, c.poly([(bx - 8, my - radius - 2), (bx - 12, my - radius - 20), (bx - 2, my - radius - 12),
                            (bx, my - radius - 28), (bx + 2, my - radius - 12), (bx + 12, my - radius - 20),
                            (bx + 8, my - radius - 2)]), FLASH, ink=2.0, shade=2, light=1)
    if shot in (2, 3):
        puff(ctx, bx, my - radius - 12, 10 if shot == 2 else 14, 1.0 if shot == 2 else 0.6)
    if shot is None:
        # A thin wisp from the barrel while it waits.
        puff(ctx, bx + 3 * math.sin(t * 2 * math.pi), my - radius - 8 - 6 * t, 4 + 3 * t, 0.5 * (1 - t))
    if level >= 2:
        wave = math.sin(t * 2 * math.pi) * 3
        pennant(ctx, bx + width / 2 - 6, top - 4, wave, TEAL if level == 2 else c.GOLD)
    return s


def shell(spin):
    """The mortar's bomb in flight: an iron ball with a burning fuse, turned
    by spin (0..1)."""
    s, ctx = c.surface(22, 22)
    c.toon(ctx, c.ellipse(11, 12, 7, 7), IRON, ink=1.8, shade=2, light=1.2)
    a = spin * 2 * math.pi - math.pi / 2
    fx, fy = 11 + math.cos(a) * 7, 12 + math.sin(a) * 7
    tx, ty = 11 + math.cos(a) * 10, 12 + math.sin(a) * 10
    c.line(ctx, [(fx, fy), (tx, ty)], c.WOOD[1], 2.0)
    c.flat(ctx, c.ellipse(tx, ty, 2.4, 2.4), FLASH[1])
    c.flat(ctx, c.ellipse(tx, ty, 1.2, 1.2), FLASH[2])
    return c.to_image(s)


# ---------------------------------------------------------------- frost
def crystal(ctx, x, y, h, glow):
    """A cluster of three ice crystals standing on (x, y), the middle one h
    tall; glow 0..1 brightens a halo around it."""
    if glow > 0:
        c.flat(ctx, c.ellipse(x, y - h * 0.55, h * (0.45 + 0.35 * glow), h * (0.5 + 0.35 * glow)),
               c.rgb("#bff4ff", 0.35 + 0.3 * glow))
    for dx, hh, w, lean in ((-9, 0.6, 7, -0.35), (9, 0.55, 6, 0.35), (0, 1.0, 9, 0.0)):
        ctx.save()
        ctx.translate(x + dx, y)
        ctx.rotate(lean)
        c.toon(ctx, c.poly([(-w, 0), (-w, -h * hh * 0.7), (0, -h * hh), (w, -h * hh * 0.7), (w, 0)]), c.ICE,
               ink=2.4, shade=w * 0.5, light=w * 0.3)
        c.line(ctx, [(0, -2), (0, -h * hh + 3)], c.ICE[2], 1.6)
        ctx.restore()


def draw_frost(level, t, shot=None):
    """One frame of the frost tower: a round keep with an ice-blue trim,
    holding a crystal cluster aloft that pulses at rest and flashes when it
    fires (shot 0 gather, 1 flash, 2 shards, 3 settle)."""
    s, ctx = scaled_surface()
    bx, by = BASE
    top = by - HEIGHTS[level] + 6
    width = {1: 58, 2: 64, 3: 70}[level]
    c.shadow(ctx, bx, by - 2, width * 0.55, 9)
    base(ctx, level, top, width, "spire")
    trim = ICESTONE if level > 1 else c.WOOD
    if level == 1:
        crenels(ctx, top, width + 4, trim)
    band = c.GOLD if level == 3 else c.ICE
    # The spire's head is narrower than its foot.
    head = width if level == 1 else width * 0.66
    c.toon(ctx, c.rounded(bx - head / 2 - 2, top - 2, head + 4, 8, 3), band, ink=2.4, shade=2, light=1)
    # The crystal's cradle: a short post with two prongs.
    c.toon(ctx, c.rounded(bx - 5, top - 20, 10, 20, 3), trim, ink=2.4, shade=2, light=1)
    c.toon(ctx, c.poly([(bx - 16, top - 26), (bx - 10, top - 18), (bx + 10, top - 18), (bx + 16, top - 26),
                        (bx + 10, top - 14), (bx - 10, top - 14)]), IRON, **c.KNOB)
    hover = math.sin(t * 2 * math.pi) * 2 if shot is None else 0.0
    glow = {None: 0.2 + 0.2 * math.sin(t * 2 * math.pi), 0: 0.6, 1: 1.0, 2: 0.7, 3: 0.3}[shot]
    height = {1: 32, 2: 40, 3: 48}[level]
    crystal(ctx, bx, top - 22 + hover, height, glow)
    cy = top - 22 - height * 0.6
    if shot == 1:
        c.toon(ctx, c.poly([(bx - 4, cy), (bx - 22, cy - 6), (bx - 4, cy - 4), (bx, cy - 24), (bx + 4, cy - 4),
                            (bx + 22, cy - 6), (bx + 4, cy)]), (c.rgb("#e8fbff"), c.ICE[0], c.WHITE), ink=2.0,
               shade=1, light=1)
    if shot == 2:
        for k in range(6):
            a = k * math.pi / 3 + 0.3
            x, y = bx + math.cos(a) * 22, cy + math.sin(a) * 16
            c.toon(ctx, c.poly([(x - 2.5, y), (x, y - 6), (x + 2.5, y), (x, y + 4)]), c.ICE, ink=1.6, shade=0.8,
                   light=0.5)
    if level >= 2:
        wave = math.sin(t * 2 * math.pi) * 3
        pennant(ctx, bx - width / 2 + 6, top - 10, wave, c.ICE if level == 2 else c.GOLD)
    return s


def frostbolt():
    """The frost tower's bolt: a spinning shard of ice with a cold glow."""
    s, ctx = c.surface(26, 14)
    c.flat(ctx, c.ellipse(12, 7, 11, 6), c.rgb("#bff4ff", 0.45))
    c.toon(ctx, c.poly([(3, 7), (12, 2.5), (24, 7), (12, 11.5)]), c.ICE, ink=1.6, shade=1.2, light=0.8)
    c.line(ctx, [(6, 7), (21, 7)], c.ICE[2], 1.2)
    return c.to_image(s)


# ---------------------------------------------------------------- folders
def family(folder, name, draw, level):
    for i in range(IDLE_FRAMES):
        folder.add("%s/idle/%02d" % (name, i + 1), 0, 0, c.to_image(draw(level, i / IDLE_FRAMES)))
    for i in range(BLAST_FRAMES):
        folder.add("%s/blast/%02d" % (name, i + 1), 0, 0, c.to_image(draw(level, 0.0, i)))
    folder.add("%s/base_point/p" % name, BASE[0], BASE[1], anchor())
    rise = HEIGHTS[level] * TOWER_SCALE
    folder.add("%s/s_point/p" % name, BASE[0] + 14, BASE[1] - rise - 12, anchor())


def add_cannons(folder):
    for level, name in ((1, "cannon"), (2, "cannon2"), (3, "cannon3")):
        family(folder, name, draw_cannon, level)
    folder.add("cannonball/shot/01", 0, 0, cannonball())


def add_frost(folder):
    for level, name in ((1, "frost"), (2, "frost2"), (3, "frost3")):
        family(folder, name, draw_frost, level)
    folder.add("frostbolt/shot/01", 0, 0, frostbolt())


def add_artillery(folder):
    for level, name in ((1, "artillery"), (2, "artillery2"), (3, "artillery3")):
        family(folder, name, draw_artillery, level)
    frames = [shell(i / SHELL_FRAMES) for i in range(SHELL_FRAMES)]
    for i, image in enumerate(frames):
        folder.add("tower3_1b/fire/%02d" % (i + 1), 0, 0, image)
    for i, image in enumerate(frames):
        folder.add("tower3_1b/shot/%02d" % (i + 1), 0, 0, image)
